// The whole search against references: every path of tiny cases enumerated, and a plain
// step-by-step search on mid-size cases with narrow beams and a filling arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "bruteForceSearch.h"
#include "fatalMessage.h"
#include "literalSearch.h"
#include "searchCase.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

// Copies the candidate's fixed arrays, sylNum and phoneNum entries long, into vectors so that
// histories compare with ==.
ReferenceHistory historyOf(const viterbiCandidate& c) {
  ReferenceHistory h;
  h.sylIndex.assign(c.sylIndex, c.sylIndex + c.sylNum);
  h.sylNode.assign(c.sylNode, c.sylNode + c.sylNum);
  h.sylEndFrame.assign(c.sylEndFrame, c.sylEndFrame + c.sylNum);
  h.sylScore.assign(c.sylScore, c.sylScore + c.sylNum);
  h.phoneIndex.assign(c.phoneIndex, c.phoneIndex + c.phoneNum);
  h.phoneEndFrame.assign(c.phoneEndFrame, c.phoneEndFrame + c.phoneNum);
  h.phoneScore.assign(c.phoneScore, c.phoneScore + c.phoneNum);
  return h;
}

// The key the reference's findBestCandidate passes would pick among live keys, best score first.
std::optional<ReferenceKey> bestQualifyingKey(const std::map<ReferenceKey, ReferenceKeyResult>& keys,
                                              const SearchCase& c) {
  const int end = viterbiClass::findEndNode(c.net);
  std::vector<std::pair<float, ReferenceKey>> ranked;
  for (const auto& [key, result] : keys) ranked.push_back({result.score, key});
  // std::sort is not stable, so ties leave the order open; the caller uses this only when every
  // live score is distinct.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Pass 1 needs a word node that links to the end, in its last phone and in that model's last
  // emitting state (stateNum - 3, e.g. 2 when stateNum is 5). Pass 2 drops the state condition,
  // and pass 3 also drops the phone condition. In each pass the best score wins.
  for (int pass = 1; pass <= 3; ++pass) {
    for (const auto& [score, key] : ranked) {
      const auto [node, phone, state] = key;
      const netNode& n = c.net.m_node[static_cast<size_t>(node)];
      // Null nodes (sylIndex < 0) and words with no link to the end never qualify in any pass.
      if (n.sylIndex < 0 || std::count(n.outLinks.begin(), n.outLinks.end(), end) == 0) continue;
      const std::vector<int>& models = c.dict.m_pronDict[static_cast<size_t>(n.sylIndex)].modelIndex;
      if (pass <= 2 && phone != static_cast<int>(models.size()) - 1) continue;
      // The tiny cases' models leave only from their last emitting state.
      if (pass == 1 && state != c.macro.m_model[models.back()].stateNum - 3) continue;
      return key;
    }
  }
  return std::nullopt;
}

TEST(viterbiBruteForce, EveryLiveKeyHoldsTheBestPathScore) {
  int historiesCompared = 0;
  int bestCompared = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SearchCase c;
    buildTinyCase(c, seed);
    // The brute force enumerates every path and gives, per (node, phone, state) key, the best
    // score, how many paths reach it and one best history.
    const std::map<ReferenceKey, ReferenceKeyResult> reference =
        bruteForceSearch(c.net, c.dict.m_pronDict, c.macro, c.features.data(), c.vecSize, c.frameNum);

    // One candidate slot per reachable key plus three spare, an arena large enough for every copy,
    // and a beam of 1e30 that prunes nothing: the search must then return exactly candidateNum.
    const int candidateNum = c.keyNum() + 3;
    const int arenaLen = candidateNum * (2 + c.net.maxSuccessorNum()) + 1;
    viterbiClass search(arenaLen, c.macro.m_modelNum);
    const int n = search.viterbiSearch(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, c.frameNum,
                                       candidateNum, c.macro, 1e30f, 0);
    ASSERT_EQ(n, candidateNum);

    std::set<ReferenceKey> seen;
    std::set<float> liveScores;
    int live = 0;
    for (int i = 0; i < n; ++i) {
      const viterbiCandidate& cand = *search.m_candidate[i];
      // A score at or below -1e10 marks an empty or dead slot, as the first-frame test shows for
      // cleared slots.
      if (cand.score <= -1e10f) continue;
      ++live;
      const ReferenceKey key{cand.node, cand.phone, cand.state};
      // A single frame is never recombined: a successor listed twice seeds twice.
      ASSERT_TRUE(seen.insert(key).second || c.frameNum == 1) << "two live candidates share a key";
      auto it = reference.find(key);
      ASSERT_NE(it, reference.end()) << "live key without a path";
      ASSERT_EQ(floatBits(cand.score), floatBits(it->second.score));
      liveScores.insert(cand.score);
      // The history is compared only when a single path reaches the best score; with ties either
      // history could survive.
      if (it->second.bestPaths == 1) {
        EXPECT_EQ(historyOf(cand), it->second.history);
        ++historiesCompared;
      }
    }
    // Every key the brute force reaches must also be held by a live candidate.
    ASSERT_EQ(seen.size(), reference.size());

    // The best candidate is checked only without score ties, because ties make both the search's
    // choice and the reference's sort order open.
    if (static_cast<int>(liveScores.size()) == live) {
      const int best = findBestCandidate(search.m_candidate, n, c.net, c.dict.m_pronDict, c.macro);
      const std::optional<ReferenceKey> expected = bestQualifyingKey(reference, c);
      if (!expected) {
        EXPECT_EQ(best, -1);
      } else {
        ASSERT_GE(best, 0);
        const viterbiCandidate& cand = *search.m_candidate[best];
        EXPECT_EQ(ReferenceKey(cand.node, cand.phone, cand.state), *expected);
        ++bestCompared;
      }
    }
  }
  // These floors make sure the 300 seeds really reach both comparisons rather than passing
  // vacuously.
  EXPECT_GT(historiesCompared, 600);
  EXPECT_GT(bestCompared, 100);
}

struct searchRun {
  int count;
  std::string out;
};

// Position by position, including every history entry, so the order of the final list must match
// as well.
void expectSameFinalList(viterbiCandidate* const* product, viterbiCandidate* const* literal, int n) {
  for (int i = 0; i < n; ++i) {
    const viterbiCandidate& a = *product[i];
    const viterbiCandidate& b = *literal[i];
    SCOPED_TRACE("position " + std::to_string(i));
    ASSERT_EQ(a.node, b.node);
    ASSERT_EQ(a.phone, b.phone);
    ASSERT_EQ(a.state, b.state);
    ASSERT_EQ(floatBits(a.score), floatBits(b.score));
    ASSERT_EQ(a.sylNum, b.sylNum);
    ASSERT_EQ(a.phoneNum, b.phoneNum);
    ASSERT_EQ(historyOf(a), historyOf(b));
  }
}

// Each seed draws its own candidate count, arena length, beam and sort flag. The product search
// and the plain step-by-step reference must return the same count, print the same text including
// warnings, and leave the same final list.
TEST(viterbiLiteral, SameFinalListAndWarningsAsThePlainSearch) {
  int arenaFull = 0;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SearchCase c;
    buildLayeredCase(c, seed);
    SearchRandom random(seed + 77);
    const int candidateNum = static_cast<int>(c.net.m_node[0].successors.size()) + 5 + random.below(50);
    // Some arenas fill every frame, one leaves no free slot at all.
    const int arenaLen = seed % 5 == 0 ? candidateNum : candidateNum + 5 + random.below(3 * candidateNum);
    const float probTh = 2.0f + random.uniform(0, 25);
    // Seed parity alternates the flag between 0 and 1.
    const int useDesc = static_cast<int>(seed % 2);

    viterbiClass product(arenaLen, c.macro.m_modelNum);
    LiteralSearch literal(arenaLen, c.macro.m_modelNum);
    StdoutCapture productOut;
    const int n = product.viterbiSearch(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, c.frameNum,
                                        candidateNum, c.macro, probTh, useDesc);
    const std::string productText = productOut.finish();
    StdoutCapture literalOut;
    const int m = literal.search(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, c.frameNum, candidateNum,
                                 c.macro, probTh, useDesc);
    const std::string literalText = literalOut.finish();

    ASSERT_EQ(n, m);
    EXPECT_EQ(productText, literalText);
    // Seeds 5, 10 and 15 have an arena equal to candidateNum; at least one randomly sized arena
    // must also fill for the total to reach 4.
    if (productText.find("Arena is full") != std::string::npos) ++arenaFull;
    expectSameFinalList(product.m_candidate, literal.candidates(), n);

    // A second search on the same object gives the same list again.
    StdoutCapture again;
    // Running the same object again must not depend on anything left by the first run: the count,
    // the printed text and the list must repeat.
    ASSERT_EQ(product.viterbiSearch(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, c.frameNum, candidateNum,
                                    c.macro, probTh, useDesc),
              n);
    EXPECT_EQ(again.finish(), literalText);
    expectSameFinalList(product.m_candidate, literal.candidates(), n);
  }
  EXPECT_GE(arenaFull, 4);
}

}  // namespace
