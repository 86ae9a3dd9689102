// The search on small hand-made nets: the first frame, the refusals, a full arena and the choice
// of the candidate to report.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "fatalMessage.h"
#include "referenceLikelihood.h"
#include "searchCase.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;

namespace {


// New messages carry the source line, written "#" in the expected text; the specified ones carry
// fixed numbers, compared as they are.
std::string masked(const std::string& text, const std::string& expected = "(line #") {
  if (expected.find("(line #") == std::string::npos) return text;
  return withLineNumbersMasked(text);
}

// Models m0..m2 with 3, 1 and 2 emitting states on one stream of 2 coefficients; pronunciation 0
// is m0 m1, pronunciation 1 is m2.
void smallModels(SearchCase& c) {
  buildModelSet(c.macro, {.modelNum = 3, .streamNum = 1, .streamWidth = 2, .emittingStates = {3, 1, 2},
                          .mixtureNum = 1, .seed = 5});
  c.dict.m_pronDict = {{"w0", {0, 1}}, {"w1", {2}}};
  c.vecSize = 2;
}

void setFrames(SearchCase& c, int frameNum) {
  c.frameNum = frameNum;
  c.features = randomFeatures(frameNum, c.vecSize, 3);
}

// start (null) -> w0 -> w1 -> end (null), five frames.
void chainCase(SearchCase& c) {
  smallModels(c);
  c.setNet({{-1, -1, 0, 1}, {{0, 2}, {2, 3}, {3, 1}}, {}});
  setFrames(c, 5);
}

int search(viterbiClass& v, const SearchCase& c, int candidateNum, float probTh = 1e30f) {
  return v.viterbiSearch(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, c.frameNum, candidateNum, c.macro,
                         probTh, 0);
}

// Makes a model stay with probability stay and move on with 1 - stay in every emitting state.
void setTransitions(hmmModel& model, float stay) {
  for (int s = 1; s <= model.stateNum - 2; ++s) {
    model.transp[s][s] = std::log(stay);
    model.transp[s][s + 1] = std::log(1 - stay);
  }
}

TEST(viterbiFirstFrame, WordStartSeedsOneCandidateThenClearedSlots) {
  SearchCase c;
  smallModels(c);
  c.setNet({{1, -1}, {{0, 1}}, {}});
  setFrames(c, 1);
  viterbiClass v(6, 3);
  ASSERT_EQ(search(v, c, 3), 3);
  const float seed = referenceStateProb(c.row(0), c.macro, 2, 0);
  const float scores[] = {seed, -1e10f, -1e10f};
  for (int i = 0; i < 3; ++i) {
    const viterbiCandidate& cand = *v.m_candidate[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(cand.node, 0);
    EXPECT_EQ(cand.phone, 0);
    EXPECT_EQ(cand.state, 0);
    EXPECT_EQ(cand.score, scores[i]);
    // Closed at frame 0 like every candidate of the final list.
    ASSERT_EQ(cand.sylNum, 1);
    EXPECT_EQ(cand.sylIndex[0], 1);
    EXPECT_EQ(cand.sylNode[0], 0);
    EXPECT_EQ(cand.sylEndFrame[0], 0);
    EXPECT_EQ(cand.sylScore[0], scores[i]);
    ASSERT_EQ(cand.phoneNum, 1);
    EXPECT_EQ(cand.phoneIndex[0], 0);
    EXPECT_EQ(cand.phoneEndFrame[0], 0);
    EXPECT_EQ(cand.phoneScore[0], scores[i]);
  }
}

TEST(viterbiFirstFrame, NullStartSeedsEverySuccessorEntry) {
  SearchCase c;
  smallModels(c);
  // start -> w1 directly and through a null junction: w1 is listed twice.
  c.setNet({{-1, -1, 1, -1}, {{0, 2}, {0, 3}, {3, 2}, {2, 1}}, {}});
  setFrames(c, 1);
  ASSERT_EQ(c.net.m_node[0].successors, (std::vector<int>{2, 2}));
  viterbiClass v(4, 3);
  ASSERT_EQ(search(v, c, 2), 2);
  const float seed = referenceStateProb(c.row(0), c.macro, 2, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(v.m_candidate[i]->node, 2);
    EXPECT_EQ(v.m_candidate[i]->score, seed);
  }
  EXPECT_EQ(fatalMessage([&] { search(v, c, 1); }),
            "Error: nodeNumForFirstFrame=2, candidateNum=1 (line 437 of file lib\\viterbi)");
}

TEST(viterbiMessages, RefusalsNameTheirCause) {
  struct messageCase {
    const char* name;
    std::function<void(SearchCase&)> change;
    int arenaLen;
    int candidateNum;
    int cacheModels;  // -1: the model count of the set
    std::string expected;
  };
  auto net = [](NetDescription d) { return [d](SearchCase& c) { c.setNet(d); }; };
  auto none = [](SearchCase&) {};
  const std::vector<messageCase> cases = {
      {"two start nodes", net({{0, -1, 1}, {{0, 1}, {2, 1}}, {}}), 20, 5, -1,
       "Error: more than one starting nodes! (line 271 of file lib\\viterbi)"},
      {"no start node", net({{0, 1, -1}, {{0, 1}, {1, 0}, {1, 2}}, {}}), 20, 5, -1,
       "Error: more than one starting nodes! (line 271 of file lib\\viterbi)"},
      {"no node", net({{}, {}, {}}), 20, 5, -1, "Error: more than one starting nodes! (line 271 of file lib\\viterbi)"},
      {"two end nodes", net({{-1, 0, 1}, {{0, 1}, {0, 2}}, {}}), 20, 5, -1,
       "Error: more than one ending nodes! (line 286 of file lib\\viterbi)"},
      {"arena below candidates", none, 2, 3, -1, "Error: m_arenaLen=2, candidateNum=3 (line 434 of file lib\\viterbi)"},
      {"no candidates", none, 20, 0, -1,
       "Error: nodeNumForFirstFrame=1, candidateNum=0 (line 437 of file lib\\viterbi)"},
      {"no candidates outranks a bad pronunciation",
       [](SearchCase& c) { c.dict.m_pronDict[1].modelIndex.clear(); }, 20, 0, -1,
       "Error: nodeNumForFirstFrame=1, candidateNum=0 (line 437 of file lib\\viterbi)"},
      {"cache smaller than the set, before everything", none, 20, 0, 2,
       "Error: macro.m_modelNum=3 exceeds modelNum=2 of the likelihood cache (line # of file lib\\viterbi)"},
      {"sylIndex outside the dictionary", [](SearchCase& c) { c.net.m_node[2].sylIndex = 7; }, 20, 5, -1,
       "Error: node 2 (w0): sylIndex=7 outside [0, 1] (line # of file lib\\viterbi)"},
      {"empty pronunciation", [](SearchCase& c) { c.dict.m_pronDict[1].modelIndex.clear(); }, 20, 5, -1,
       "Error: node 3 (w1): empty pronunciation at sylIndex=1 (line # of file lib\\viterbi)"},
      {"model index -1", [](SearchCase& c) { c.dict.m_pronDict[0].modelIndex[1] = -1; }, 20, 5, -1,
       "Error: node 2 (w0): model index -1 of phone 1 outside [0, 2] (line # of file lib\\viterbi)"},
      {"model index past the set", [](SearchCase& c) { c.dict.m_pronDict[1].modelIndex[0] = 3; }, 20, 5, -1,
       "Error: node 3 (w1): model index 3 of phone 0 outside [0, 2] (line # of file lib\\viterbi)"},
      {"model without emitting state", [](SearchCase& c) { c.macro.m_model[1].stateNum = 2; }, 20, 5, -1,
       "Error: node 2 (w0): model 1 (m1) has stateNum=2 outside [3, 5] (line # of file lib\\viterbi)"},
      {"model with too many states", [](SearchCase& c) { c.macro.m_model[2].stateNum = 6; }, 20, 5, -1,
       "Error: node 3 (w1): model 2 (m2) has stateNum=6 outside [3, 5] (line # of file lib\\viterbi)"},
      {"streams wider than a row", [](SearchCase& c) { c.vecSize = 1; }, 20, 5, -1,
       "Error: the model streams (m_streamNum=1, widths 2 0 0) do not fit vecSize=1 (line # of file lib\\viterbi)"},
      {"no frames", [](SearchCase& c) { c.frameNum = 0; }, 20, 5, -1,
       "Error: no feature frames to search: frameNum=0 (line # of file lib\\viterbi)"},
      {"no features", [](SearchCase& c) { c.features.clear(); }, 20, 5, -1,
       "Error: no feature frames to search: frameNum=5, features=NULL (line # of file lib\\viterbi)"},
      {"null start without successors", net({{-1, -1}, {{0, 1}}, {}}), 20, 5, -1,
       "Error: nodeNumForFirstFrame=0: start node 0 (!NULL) leads to no word (line # of file lib\\viterbi)"},
  };
  for (const messageCase& mc : cases) {
    SearchCase c;
    chainCase(c);
    mc.change(c);
    const int cacheModels = mc.cacheModels < 0 ? c.macro.m_modelNum : mc.cacheModels;
    const std::string message = fatalMessage([&] {
      viterbiClass v(mc.arenaLen, cacheModels);
      v.viterbiSearch(c.net, c.dict.m_pronDict, c.features.empty() ? nullptr : c.features.data(), c.vecSize,
                      c.frameNum, mc.candidateNum, c.macro, 1e30f, 0);
    });
    EXPECT_EQ(masked(message, mc.expected), mc.expected) << mc.name;
  }
}

TEST(viterbiMessages, ConstructorRefusesNegativeCountsAndFailedAllocation) {
  EXPECT_EQ(masked(fatalMessage([] { viterbiClass v(-1, 3); })),
            "Error: viterbiClass(arenaLen=-1, modelNum=3): negative count (line # of file lib\\viterbi)");
  EXPECT_EQ(masked(fatalMessage([] { viterbiClass v(4, -2); })),
            "Error: viterbiClass(arenaLen=4, modelNum=-2): negative count (line # of file lib\\viterbi)");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer ends the process on an allocation this size";
#else
  char expected[200];
  snprintf(expected, sizeof expected,
           "Error: cannot allocate the candidate arena of %d slots (%.1f MB) (line # of file lib\\viterbi)", INT_MAX,
           static_cast<double>(INT_MAX) * 52024.0 / 1048576.0);
  EXPECT_EQ(masked(fatalMessage([] { viterbiClass v(INT_MAX, 1); })), expected);
#endif
}

// start (null) -> word -> itself and the end (null); the word's phones are one-state models
// that move on rather than stay, so the surviving path closes a phone in every frame.
void loopCase(SearchCase& c, int phoneNum, int frameNum) {
  buildModelSet(c.macro, {.modelNum = 1, .streamNum = 1, .streamWidth = 1, .emittingStates = {1}, .mixtureNum = 1,
                          .seed = 2});
  setTransitions(c.macro.m_model[0], 0.1f);
  c.dict.m_pronDict = {{"w0", std::vector<int>(static_cast<size_t>(phoneNum), 0)}};
  c.vecSize = 1;
  c.setNet({{-1, -1, 0}, {{0, 2}, {2, 2}, {2, 1}}, {}});
  setFrames(c, frameNum);
}

TEST(viterbiMessages, PathLimits) {
  {
    SearchCase c;
    loopCase(c, 1, 1000);
    viterbiClass v(4, 1);
    ASSERT_EQ(search(v, c, 2), 2);
    EXPECT_EQ(v.m_candidate[0]->sylNum, MAX_SYL_NUM);  // 999 loops and the close at the end
  }
  // One more frame overflows at the end of the utterance, two more in the frame loop.
  for (int frameNum : {1001, 1002}) {
    SearchCase c;
    loopCase(c, 1, frameNum);
    viterbiClass v(4, 1);
    EXPECT_EQ(fatalMessage([&] { search(v, c, 2); }), "MAX_SYL_NUM exceeded! (line 388 of file lib\\viterbi)");
  }
  {
    SearchCase c;
    loopCase(c, 4, 3002);
    viterbiClass v(4, 1);
    EXPECT_EQ(fatalMessage([&] { search(v, c, 2); }), "MAX_PHONE_NUM (3000) exceeded! (line 403 of file lib\\viterbi)");
  }
}

// Seeds a and b; a's one-state word has four successors that score far below, b's word ends the
// net. arenaLen 5 and candidateNum 2 leave three free slots.
void fanOutCase(SearchCase& c) {
  smallModels(c);
  c.dict.m_pronDict.push_back({"w2", {1}});
  c.setNet({{-1, -1, 2, 2, 1, 1, 1, 1}, {{0, 2}, {0, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
            {0, 0, 0, 0, -100, -100, -100, -100}});
  setFrames(c, 2);
}

TEST(viterbiArenaFull, BranchCopiesStopButEveryCandidateTakesTheFrame) {
  SearchCase c;
  fanOutCase(c);
  viterbiClass v(5, 3);
  StdoutCapture out;
  const uint64_t before = v.m_stats.extensions;
  ASSERT_EQ(search(v, c, 2), 2);
  EXPECT_EQ(out.finish(),
            "Warning: Arena is full! frameId=1/2, candidateId=0/2, branchId=2/4, lastPos (5) > m_arenaLen-1 (4)!\n");
  EXPECT_EQ(v.m_stats.extensions - before, 3u);  // the fourth successor is dropped
  // Both seeds took frame 1 by their self loop; the second was visited after the arena filled.
  const float stay = c.macro.m_model[1].transp[1][1];
  const float expected = (referenceStateProb(c.row(0), c.macro, 1, 0) + stay) + referenceStateProb(c.row(1), c.macro, 1, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(v.m_candidate[i]->phone, 0);
    EXPECT_EQ(v.m_candidate[i]->score, expected);
  }
  EXPECT_NE(v.m_candidate[0]->node, v.m_candidate[1]->node);
}

TEST(viterbiArenaFull, NextStateCopyGivesTheStateForm) {
  SearchCase c;
  chainCase(c);
  setFrames(c, 2);
  viterbiClass v(3, 3);
  StdoutCapture out;
  ASSERT_EQ(search(v, c, 2), 2);
  EXPECT_EQ(out.finish(), "Warning: Arena is full! frameId=1, candidateId=0, lastPos (3) > m_arenaLen-1 (2)!\n");
}

TEST(viterbiArenaFull, NoFreeSlotAtAllMakesNoCopy) {
  for (int useFanOut : {0, 1}) {
    SearchCase c;
    if (useFanOut) {
      fanOutCase(c);
    } else {
      chainCase(c);
    }
    setFrames(c, 4);
    viterbiClass v(2, 3);
    StdoutCapture out;
    ASSERT_EQ(search(v, c, 2), 2);
    const std::string text = out.finish();
    const std::string expected =
        useFanOut ? "Warning: Arena is full! frameId=1/4, candidateId=0/2, branchId=0/4, lastPos (2) > m_arenaLen-1 (1)!\n"
                  : "Warning: Arena is full! frameId=1, candidateId=0, lastPos (2) > m_arenaLen-1 (1)!\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(v.m_stats.extensions, 0u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(v.m_candidate[i]->phone, 0);
  }
}

// A list of hand-made candidates for findBestCandidate.
class candidateTable {
 public:
  void add(int node, int phone, int state, float score) {
    auto cand = std::make_unique<viterbiCandidate>();
    cand->node = node;
    cand->phone = phone;
    cand->state = state;
    cand->score = score;
    m_list.push_back(cand.get());
    m_owned.push_back(std::move(cand));
  }
  int best(const SearchCase& c) const {
    return findBestCandidate(m_list.data(), static_cast<int>(m_list.size()), c.net, c.dict.m_pronDict, c.macro);
  }
  bool completes(const SearchCase& c, int i) const {
    return pathCompletesNet(*m_list[static_cast<size_t>(i)], c.net, c.dict.m_pronDict, c.macro);
  }

 private:
  std::vector<std::unique_ptr<viterbiCandidate>> m_owned;
  std::vector<viterbiCandidate*> m_list;
};

// 0 start (null); 1 end (a word); 2 w0 (m0 m1) -> end; 3 w1 (m2) -> w0 first, then the end;
// 4 a null junction whose first out-link is the end; 5 w1 -> w0 only. m1 leaves from its only
// emitting state 0, m2 from its second, 1.
void findBestCase(SearchCase& c) {
  smallModels(c);
  c.setNet({{-1, 1, 0, 1, -1, 1}, {{0, 3}, {0, 4}, {0, 5}, {3, 2}, {3, 1}, {2, 1}, {4, 1}, {5, 2}}, {}});
}

TEST(viterbiFindBest, PassesAndFallbacks) {
  SearchCase c;
  findBestCase(c);
  struct findCase {
    const char* name;
    std::vector<std::tuple<int, int, int, float>> list;  // node, phone, state, score
    int expected;
    bool complete;  // the reported path reached the end of the net
  };
  const std::vector<findCase> cases = {
      {"the state that leaves the last phone beats a better one that does not", {{3, 0, 0, -1}, {3, 0, 1, -2}}, 1,
       true},
      {"the end among a node's later links", {{3, 0, 1, -1}}, 0, true},
      {"a last phone of one emitting state leaves from state 0", {{2, 1, 0, -1}}, 0, true},
      // Reported, but it only entered the last phone: not complete.
      {"pass 2: the last phone in a state that cannot leave it", {{2, 0, 2, -1}, {3, 0, 0, -2}}, 1, false},
      // Reported, but it stopped inside the last word: not complete.
      {"pass 3: any phone of a node that ends the net", {{5, 0, 1, -1}, {2, 0, 2, -2}}, 1, false},
      {"pass 3 in the first phone, state 0", {{2, 0, 0, -1}}, 0, false},
      {"nothing ends the net", {{5, 0, 1, -1}, {0, 0, 0, -2}}, -1, false},
      {"the end node and a null node never qualify", {{1, 0, 0, -1}, {4, 0, 0, -1}, {0, 0, 0, -1}}, -1, false},
      {"a dead candidate that ends the net yields to a live one after it",
       {{2, 1, 0, -1e10f}, {2, 1, 0, -1}}, 1, true},
      {"a dead candidate of pass 1 yields to a live one of pass 3", {{2, 1, 0, -1e10f}, {2, 0, 0, -7}}, 1, false},
      {"only dead candidates end the net", {{2, 1, 0, -1e10f}, {2, 0, 1, -3e10f}, {5, 0, 1, -1}}, -1, false},
      {"an empty list", {}, -1, false},
  };
  for (const findCase& fc : cases) {
    candidateTable table;
    for (const auto& [node, phone, state, score] : fc.list) table.add(node, phone, state, score);
    const int best = table.best(c);
    EXPECT_EQ(best, fc.expected) << fc.name;
    EXPECT_EQ(best >= 0 && table.completes(c, best), fc.complete) << fc.name;
  }
}

// A model whose earlier emitting state has a transition to its exit state can be left from there.
TEST(viterbiFindBest, AnEarlierStateWithATransitionToTheExitCompletes) {
  SearchCase c;
  findBestCase(c);
  hmmModel& m2 = c.macro.m_model[2];
  m2.transp[1][m2.stateNum - 1] = std::log(0.2f);
  candidateTable table;
  table.add(3, 0, 0, -1);
  EXPECT_EQ(table.best(c), 0);
  EXPECT_TRUE(table.completes(c, 0));
}

}  // namespace
