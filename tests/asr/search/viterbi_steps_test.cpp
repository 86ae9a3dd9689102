// The per-frame steps of the search on the working list: sort, recombination and pruning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "candidateList.h"
#include "candidateSort.h"
#include "fatalMessage.h"
#include "literalSort.h"
#include "searchModels.h"

using namespace testsupport;

namespace {

// Smallest record that candidateSort orders by score; id records where an entry started, so the
// resulting order can be read as a string.
struct scored {
  float score;
  char id;
};

// Ids run 'A', 'B', … in input order, so an expected order of "BA" means the second entry ended up
// first.
std::vector<scored> lettered(const std::vector<float>& scores) {
  std::vector<scored> list;
  for (size_t i = 0; i < scores.size(); ++i) list.push_back({scores[i], static_cast<char>('A' + i)});
  return list;
}

std::string order(const std::vector<scored>& list) {
  std::string ids;
  for (const scored& e : list) ids += e.id;
  return ids;
}

// Scores must come out in descending order, but ties are not stable. For {3, 1, 3, 2, 3} the three
// 3s come out as E, C, A, then D (2) and B (1). A change to candidateSort's partitioning must keep
// these exact tie orders.
TEST(viterbiSort, HandCasesKeepTheSearchTieOrder) {
  struct sortCase {
    std::vector<float> scores;
    std::string expected;
  };
  const std::vector<sortCase> cases = {
      {{5, 5}, "BA"},
      {{5, 4}, "AB"},
      {{3, 1, 3, 2, 3}, "ECADB"},
      {{2, 2, 2}, "CAB"},
      {{-1e10f, -1e10f, -1e10f, -1e10f}, "DCAB"},
      {{7}, "A"},
      {{1, 2, 3, 4}, "DCBA"},
  };
  for (const sortCase& c : cases) {
    std::vector<scored> list = lettered(c.scores);
    // The bounds are inclusive: first index 0, last index size - 1.
    candidateSort(list.data(), 0, static_cast<int>(list.size()) - 1);
    EXPECT_EQ(order(list), c.expected);
  }
}

// literalSort is the reference for the tie permutation. Both sorts get the same scores, and their
// resulting index orders must match at every position. The seed is fixed, so every run checks the
// same 400 lists.
TEST(viterbiSort, SameTiePermutationAsThePlainRecursion) {
  SearchRandom random(7);
  for (int round = 0; round < 400; ++round) {
    // The first 300 rounds use lists of up to 200 entries and the last 100 rounds up to 3000, so
    // larger partitions are reached too.
    const int size = 1 + random.below(round < 300 ? 200 : 3000);
    const int shape = round % 4;
    std::vector<scored> list(static_cast<size_t>(size));
    // Only one to six distinct scores per list, so ties are common.
    const int distinct = 1 + random.below(6);
    for (int i = 0; i < size; ++i) {
      float score = static_cast<float>(random.below(distinct)) - 3.0f;
      if (shape == 1 && random.below(3) == 0) score = -1e10f;  // scattered dead entries
      if (shape == 2 && i > size / 2) score = -1e10f;         // a dead block at the end
      list[static_cast<size_t>(i)] = {score, static_cast<char>(i % 127)};
    }
    if (shape == 3) {
      // The search's shape: the sorted survivors of the last frame, then their copies in order.
      const int split = size / 2;
      for (int i = 0; i < size; ++i) {
        // run restarts at split, so the second half repeats the first half's falling ramp.
        // Dividing by 1 to 3 turns the ramp into runs of equal scores, and about one entry in ten
        // is marked dead.
        const int run = i < split ? i : i - split;
        float score = -static_cast<float>(run / (1 + random.below(3)));
        if (random.below(10) == 0) score = -1e10f;
        list[static_cast<size_t>(i)].score = score;
      }
    }
    // Each score is paired with its position. product is copied before literal is sorted, so both
    // sorts start from the same order.
    std::vector<std::pair<float, int>> literal;
    for (int i = 0; i < size; ++i) literal.push_back({list[static_cast<size_t>(i)].score, i});
    std::vector<std::pair<float, int>> product = literal;

    literalSort(literal, 0, size - 1, [](const std::pair<float, int>& e) { return e.first; });
    // Uses an int id because the char ids above repeat after 127 entries.
    struct entry {
      float score;
      int id;
    };
    std::vector<entry> entries;
    for (const auto& [score, id] : product) entries.push_back({score, id});
    candidateSort(entries.data(), 0, size - 1);
    // Comparing ids, not scores, checks that both sorts produce the same permutation and not just
    // the same sorted values.
    for (int i = 0; i < size; ++i) {
      ASSERT_EQ(entries[static_cast<size_t>(i)].id, literal[static_cast<size_t>(i)].second)
          << "round " << round << " position " << i;
    }
    for (int i = 1; i < size; ++i) ASSERT_GE(entries[static_cast<size_t>(i - 1)].score, entries[static_cast<size_t>(i)].score);
  }
}

// A list over nodes of slotNum recombination slots (three per phone), filled with the entries.
candidateList listOf(const std::vector<listEntry>& entries, int nodeNum = 3, int slotNum = 9) {
  // Four spare entries beyond the filled ones, so the list is larger than the count that recombine
  // is given.
  candidateList list;
  list.resize(static_cast<int>(entries.size()) + 4);
  // Every node gets the same slot count.
  list.layoutSlots(std::vector<int>(static_cast<size_t>(nodeNum), slotNum));
  for (size_t i = 0; i < entries.size(); ++i) list[static_cast<int>(i)] = entries[i];
  return list;
}

std::vector<float> scoresOf(const candidateList& list, int count) {
  std::vector<float> scores;
  for (int i = 0; i < count; ++i) scores.push_back(list[i].score);
  return scores;
}

// recombine keeps one live entry per (node, slot) pair among the first n entries and sets each
// loser to -1e10. On equal scores the earlier entry survives. A dead holder gives up its slot to
// the next live entry. Different slots, or different nodes, never compete with each other.
TEST(viterbiRecombine, OneLiveEntryPerNodeAndSlot) {
  const float dead = -1e10f;
  struct recombineCase {
    const char* name;
    std::vector<listEntry> entries;  // score, node, slot, arena index
    std::vector<float> expected;
  };
  const std::vector<recombineCase> cases = {
      {"lower first dies", {{-5, 1, 4, 0}, {-3, 1, 4, 1}}, {dead, -3}},
      {"lower later dies", {{-3, 1, 4, 0}, {-5, 1, 4, 1}}, {-3, dead}},
      {"equal: the later dies", {{-4, 1, 4, 0}, {-4, 1, 4, 1}}, {-4, dead}},
      {"other slot or node untouched", {{-4, 1, 4, 0}, {-9, 1, 5, 1}, {-9, 2, 4, 2}}, {-4, -9, -9}},
      {"a dead holder yields to a live entry, which then keeps the slot",
       {{dead, 0, 0, 0}, {-2, 0, 0, 1}, {-3, 0, 0, 2}},
       {dead, -2, dead}},
      {"a dead score below -1e10 is raised to exactly -1e10", {{-3e10f, 2, 8, 0}, {-7, 2, 8, 1}}, {dead, -7}},
      {"three in a row keep the best", {{-6, 0, 3, 0}, {-2, 0, 3, 1}, {-4, 0, 3, 2}}, {dead, -2, dead}},
  };
  for (const recombineCase& c : cases) {
    candidateList list = listOf(c.entries);
    // Only the first entries.size() entries take part; the spare entries are not read.
    list.recombine(static_cast<int>(c.entries.size()));
    EXPECT_EQ(scoresOf(list, static_cast<int>(c.entries.size())), c.expected) << c.name;
  }
}

// The second recombine does not compare -7 with the -1 kept by the first call. Slot ownership from
// an earlier call does not carry over, so both new entries stay live.
TEST(viterbiRecombine, SlotsOfAnEarlierFrameAreFree) {
  candidateList list = listOf({{-1, 1, 2, 0}, {-2, 1, 2, 1}});
  list.recombine(2);
  list[0] = {-7, 1, 2, 0};
  list[1] = {-8, 2, 2, 1};
  list.recombine(2);
  EXPECT_EQ(scoresOf(list, 2), (std::vector<float>{-7, -8}));
}

// With 153 slots per node, slot 149 passes and slot 150 is fatal. The expected text is compared in
// full, including its line reference.
TEST(viterbiRecombine, SlotIndexAbove149IsFatal) {
  candidateList list = listOf({{-1, 0, 149, 0}, {-1, 1, 150, 1}}, 2, 153);
  EXPECT_EQ(fatalMessage([&] { list.recombine(2); }),
            "MAX_STATE_NUM_IN_SYL exceeded: index=150, MAX_STATE_NUM_IN_SYL=150 (line 55 of file lib\\viterbi)");
}

// With probTh at 1e30 the beam never kills anything, so only the frame rule changes the count.
// With the flag set, 100 becomes 80, 64, 44 and 26 at frames 60, 75, 100 and 120, and stays the
// same at every other frame up to 130. With the flag clear, it never changes.
TEST(viterbiPrune, CandidateNumberShrinksAtFourFramesOnlyWithTheFlag) {
  for (int flag : {0, 1}) {
    candidateList list;
    list.resize(100);
    for (int i = 0; i < 100; ++i) list[i].score = -static_cast<float>(i);
    int candidateNum = 100;
    std::vector<std::pair<int, int>> changes;  // frame, new number
    for (int t = 1; t <= 130; ++t) {
      const int next = list.candidatePrune(t, candidateNum, 1e30f, flag, 0);
      if (next != candidateNum) changes.push_back({t, next});
      candidateNum = next;
    }
    const std::vector<std::pair<int, int>> expected =
        flag ? std::vector<std::pair<int, int>>{{60, 80}, {75, 64}, {100, 44}, {120, 26}}
             : std::vector<std::pair<int, int>>{};
    EXPECT_EQ(changes, expected) << "flag " << flag;
  }
}

// The expected counts fit cutting by 0.8, 0.8, 0.7 and 0.6 with truncation, held up by the minimum
// and by 1. For example, 4 gives 3.2 → 3, 2.4 → 2, 1.4 → 1, then 0.6 → 1. With a minimum of 50, 64
// × 0.7 = 44.8 is held at 50.
TEST(viterbiPrune, TheShrinkingListStopsAtItsMinimumAndAtOne) {
  struct Case {
    int start, minimum;
    std::vector<int> numbers;  // after frames 60, 75, 100 and 120
  } cases[] = {
      {100, 0, {80, 64, 44, 26}},
      {100, 50, {80, 64, 50, 50}},
      {100, 100, {100, 100, 100, 100}},
      {1, 0, {1, 1, 1, 1}},
      {4, 0, {3, 2, 1, 1}},
      {2, 0, {1, 1, 1, 1}},
      // A minimum above the number it starts from never raises it.
      {10, 30, {10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + " minimum " + std::to_string(c.minimum));
    candidateList list;
    list.resize(c.start);
    for (int i = 0; i < c.start; ++i) list[i].score = -static_cast<float>(i);
    int candidateNum = c.start;
    std::vector<int> numbers;
    for (int t = 1; t <= 130; ++t) {
      candidateNum = list.candidatePrune(t, candidateNum, 1e30f, 1, c.minimum);
      if (t == 60 || t == 75 || t == 100 || t == 120) numbers.push_back(candidateNum);
    }
    EXPECT_EQ(numbers, c.numbers);
  }
}

// The list is scanned in order: the first entry more than probTh below the best, and every entry
// after it up to candidateNum, is set to -1e10, even if it is inside the beam. For example, with
// {0, -2, -2.5, -1} and probTh 2, -2.5 is 2.5 below the best, so it dies and the -1 after it dies
// too. The returned count is unchanged.
TEST(viterbiPrune, BeamKillsFromTheFirstEntryBeyondTheThreshold) {
  const float dead = -1e10f;
  struct pruneCase {
    const char* name;
    std::vector<float> scores;
    int candidateNum;
    float probTh;
    std::vector<float> expected;
  };
  const std::vector<pruneCase> cases = {
      {"a difference equal to probTh is kept", {0, -2, -2.5f, -1}, 4, 2, {0, -2, dead, dead}},
      {"probTh 0 keeps exact ties of the best only", {-1, -1, -1.0000001f, -1}, 4, 0, {-1, -1, dead, dead}},
      {"entries past candidateNum are left alone", {0, -1, -9, -9}, 3, 5, {0, -1, dead, -9}},
      {"nothing beyond the beam", {0, -1, -2}, 3, 5, {0, -1, -2}},
  };
  for (const pruneCase& c : cases) {
    candidateList list;
    list.resize(static_cast<int>(c.scores.size()));
    for (size_t i = 0; i < c.scores.size(); ++i) list[static_cast<int>(i)].score = c.scores[i];
    EXPECT_EQ(list.candidatePrune(5, c.candidateNum, c.probTh, 0, 0), c.candidateNum) << c.name;
    EXPECT_EQ(scoresOf(list, static_cast<int>(c.scores.size())), c.expected) << c.name;
  }
}

// With a count of 0 the call returns 0 and leaves both scores as they were.
TEST(viterbiPrune, NoCandidatesTouchesNothing) {
  candidateList list;
  list.resize(2);
  list[0].score = -1;
  list[1].score = -50;
  EXPECT_EQ(list.candidatePrune(3, 0, 0.0f, 0, 0), 0);
  EXPECT_EQ(scoresOf(list, 2), (std::vector<float>{-1, -50}));
}

}  // namespace
