/*
 * Tests how mlfClass::path2mlf turns the closed-node history of a viterbiCandidate into mlf nodes
 * and phones. The fixture builds five models, a four-entry pronunciation dictionary and a
 * five-node net. Hand-built candidates then check the frames and scores of nodes and phones, the
 * dropping of an unclosed tail, empty histories, and each refusal message. A second group runs
 * viterbiSearch on generated cases, passes the best candidate to path2mlf, and checks the result's
 * structure: frames, pronunciations and net links.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "handCandidate.h"
#include "macroSetGenerator.h"
#include "mlf.h"
#include "mlfTestUtil.h"
#include "searchCase.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

// Models in file order: sil 0, k 1, ae 2, t 3, d 4.
class mlfPathTest : public ::testing::Test {
 protected:
  // Dictionary indices follow the brace order: 0 d_ae, 1 k_ae_t, 2 sil, 3 bad. Only net nodes 2
  // and 3 get a text, so a result node's text shows which net node it came from.
  mlfPathTest() {
    MacroSetDescription d;
    d.names = {"sil", "k", "ae", "t", "d"};
    d.streamWidth = 2;
    m_models.parseMac(generateMacroSet(d).mac, "set.mac");
    // The entry "bad" names model 5, one past the last model index 4. Only the model-range refusal
    // reaches it.
    m_pronDict = {{"d_ae", {4, 2}}, {"k_ae_t", {1, 2, 3}}, {"sil", {0}}, {"bad", {0, 5}}};
    m_net.m_node.resize(5);
    m_net.m_node[2].text = "cat";
    m_net.m_node[3].text = "dad";
  }

  // Runs path2mlf on a fresh result and returns its fatal text, with the source line masked so the
  // expected strings stay stable.
  std::string fatalOf(const viterbiCandidate& cand) {
    return mlfFatal([&] {
      mlfClass result;
      result.path2mlf(cand, m_net, m_pronDict, m_models);
    });
  }

  macroClass m_models;
  std::vector<pronDictEntry> m_pronDict;
  netClass m_net;
};

// d_ae on net node 3, then k_ae_t on net node 2.
const handNode kDad{0, 3, 9, {{0, 4, -50}, {1, 9, -100}}};
// As the refusal messages show, a hand node is sylIndex, sylNode, last frame, then phones of
// phoneIndex, last frame and score. Each phone starts one frame after the one before. kCat's
// phones therefore run 10-12, 13-15 and 16-20, right after kDad's last frame 9.
const handNode kCat{1, 2, 20, {{0, 12, -130}, {1, 15, -160}, {2, 20, -200}}};

// A comparable copy of the checked mlfPhone fields, so whole phone lists can be compared at once.
// The defaulted == compares the members in order.
struct phoneView {
  std::string name;
  int modelIndex, begin, end;
  float cumLogLike;
  bool operator==(const phoneView&) const = default;
};

// Flattens a node's phones into phoneViews in their stored order.
std::vector<phoneView> phonesOf(const mlfNode& node) {
  std::vector<phoneView> phones;
  for (const mlfPhone& p : node.phone) phones.push_back({p.name, p.modelIndex, p.begin, p.end, p.cumLogLike});
  return phones;
}

// Lets gtest print phoneView values in failure messages. It is found by argument lookup in this
// namespace.
void PrintTo(const phoneView& p, std::ostream* os) {
  *os << p.name << "(" << p.modelIndex << ") " << p.begin << "-" << p.end << " " << p.cumLogLike;
}

}  // namespace

// Seven stale nodes are put in first. The size check below shows that path2mlf replaces them
// rather than appending.
TEST_F(mlfPathTest, NodesAndPhonesOfAClosedCandidate) {
  mlfClass result;
  result.m_node.resize(7);
  result.path2mlf(*handBuiltCandidate({kDad, kCat}), m_net, m_pronDict, m_models);

  // Each closed hand node gives one mlf node. Its name is the dictionary word, its text comes from
  // the net node, and each phone's name and model come from the pronunciation.
  ASSERT_EQ(result.m_node.size(), 2u);
  const mlfNode& dad = result.m_node[0];
  EXPECT_EQ(dad.name, "d_ae");
  EXPECT_EQ(dad.text, "dad");
  EXPECT_EQ(dad.begin, 0);
  EXPECT_EQ(dad.end, 9);
  EXPECT_EQ(phonesOf(dad), (std::vector<phoneView>{{"d", 4, 0, 4, -50}, {"ae", 2, 5, 9, -100}}));
  const mlfNode& cat = result.m_node[1];
  EXPECT_EQ(cat.name, "k_ae_t");
  EXPECT_EQ(cat.text, "cat");
  // A node begins one frame after the previous node's end, here 9 + 1.
  EXPECT_EQ(cat.begin, 10);
  EXPECT_EQ(cat.end, 20);
  EXPECT_EQ(phonesOf(cat),
            (std::vector<phoneView>{{"k", 1, 10, 12, -130}, {"ae", 2, 13, 15, -160}, {"t", 3, 16, 20, -200}}));
  // path2mlf sets no ranking or score value, so all of them stay at -1.
  for (const mlfNode& node : result.m_node) expectUnscored(node);
}

// The second argument gives phones after the last closed node. Those phones, ending at 12 and 14,
// leave neither a node nor a phone, and the node still ends at 9.
TEST_F(mlfPathTest, PhonesOfANodeNotClosedAreDropped) {
  mlfClass result;
  result.path2mlf(*handBuiltCandidate({kDad}, {{0, 12, -130}, {1, 14, -150}}), m_net, m_pronDict, m_models);
  ASSERT_EQ(result.m_node.size(), 1u);
  EXPECT_EQ(result.m_node[0].end, 9);
  EXPECT_EQ(phonesOf(result.m_node[0]), (std::vector<phoneView>{{"d", 4, 0, 4, -50}, {"ae", 2, 5, 9, -100}}));
}

// Two stale nodes are cleared even though the history yields nothing, with or without open phones
// after it.
TEST_F(mlfPathTest, AnEmptyHistoryGivesNoNodes) {
  mlfClass result;
  result.m_node.resize(2);
  result.path2mlf(*handBuiltCandidate({}), m_net, m_pronDict, m_models);
  EXPECT_TRUE(result.m_node.empty());
  result.path2mlf(*handBuiltCandidate({}, {{0, 3, -1}}), m_net, m_pronDict, m_models);
  EXPECT_TRUE(result.m_node.empty());
}

// Each case breaks one rule in an otherwise sound candidate. The messages give the ranges: sylNum
// 0 to 1000, phoneNum 0 to 3000, and indices within the dictionary, the net, the pronunciation and
// the model set.
TEST_F(mlfPathTest, RefusesAHistoryThatIsNotSound) {
  // Starts from the sound one-node kDad candidate and overwrites only the count under test.
  auto withSylNum = [](int n) {
    auto cand = handBuiltCandidate({kDad});
    cand->sylNum = n;
    return cand;
  };
  auto withPhoneNum = [](int n) {
    auto cand = handBuiltCandidate({kDad});
    cand->phoneNum = n;
    return cand;
  };
  struct Case {
    const char* what;
    std::unique_ptr<viterbiCandidate> cand;
    std::string error;
  } cases[] = {
      {"negative sylNum", withSylNum(-1), "The candidate has sylNum=-1, outside 0 to 1000"},
      {"sylNum too large", withSylNum(1001), "The candidate has sylNum=1001, outside 0 to 1000"},
      {"negative phoneNum", withPhoneNum(-2), "The candidate has phoneNum=-2, outside 0 to 3000"},
      {"phoneNum too large", withPhoneNum(3001), "The candidate has phoneNum=3001, outside 0 to 3000"},
      {"no phone starts the first node", handBuiltCandidate({{0, 3, 9, {{1, 4, -50}, {0, 9, -100}}}}),
       "The first closed phone of the candidate has phoneIndex=1, not 0"},
      {"null node", handBuiltCandidate({kDad, {-1, 2, 20, {{0, 20, -1}}}}),
       "Closed node 1 of the candidate has sylIndex=-1, outside the 4 entries of the pronunciation dictionary"},
      {"entry beyond the dictionary", handBuiltCandidate({{4, 2, 20, {{0, 20, -1}}}}),
       "Closed node 0 of the candidate has sylIndex=4, outside the 4 entries of the pronunciation dictionary"},
      {"negative net node", handBuiltCandidate({kDad, {1, -1, 20, {{0, 20, -1}}}}),
       "Closed node 1 of the candidate has sylNode=-1, outside the 5 nodes of the net"},
      {"net node beyond the net", handBuiltCandidate({{1, 5, 20, {{0, 20, -1}}}}),
       "Closed node 0 of the candidate has sylNode=5, outside the 5 nodes of the net"},
      {"position beyond the pronunciation", handBuiltCandidate({kDad, {0, 3, 30, {{0, 25, -1}, {2, 30, -2}}}}),
       "Closed phone 3 of the candidate has phoneIndex=2, beyond the 2 phones of \"d_ae\""},
      {"negative position", handBuiltCandidate({{0, 3, 30, {{0, 25, -1}, {-1, 30, -2}}}}),
       "Closed phone 1 of the candidate has phoneIndex=-1, beyond the 2 phones of \"d_ae\""},
      {"model beyond the set", handBuiltCandidate({{3, 1, 30, {{0, 25, -1}, {1, 30, -2}}}}),
       "Closed phone 1 of the candidate has model index 5, outside the 5 models of the set"},
  };
  // The case label follows the failure so a broken row can be found. Closed phones are numbered
  // across the whole candidate, so kDad's two phones make the third node's second phone "phone 3".
  for (Case& c : cases) {
    EXPECT_EQ(fatalOf(*c.cand), "Error: " + c.error + " (line N of lib\\mlf)") << c.what;
  }
}

// The dictionary range is sound, but d_ae's second model is -1. The refusal therefore comes from
// the model check for kDad's phone 1.
TEST_F(mlfPathTest, RefusesAPronunciationWithoutModel) {
  m_pronDict[0].modelIndex = {4, -1};
  EXPECT_EQ(fatalOf(*handBuiltCandidate({kDad})),
            "Error: Closed phone 1 of the candidate has model index -1, outside the 5 models of the set "
            "(line N of lib\\mlf)");
}

namespace {

// Runs the search on the case, reports its candidate as the recognition core does, and checks
// the result built from it: node frames tile all frames, each node's phones tile the node with
// the models of its pronunciation (all of them, but for the last node), consecutive nodes are
// linked in the net, and the last phone carries the final score.
void checkSearchResult(SearchCase& c, int candidateNum) {
  // Writing each net node's own index as its text lets the checks below recover the net node from
  // mlfNode.text with stoi.
  for (size_t n = 0; n < c.net.m_node.size(); ++n) c.net.m_node[n].text = std::to_string(n);
  const std::vector<pronDictEntry>& pronDict = c.dict.m_pronDict;
  // The first constructor argument grows with the candidate number and with the largest successor
  // count of the net.
  viterbiClass search(candidateNum * (2 + c.net.maxSuccessorNum()) + 1, c.macro.m_modelNum);
  const int listed = search.viterbiSearch(c.net, pronDict, c.features.data(), c.vecSize, c.frameNum, candidateNum,
                                          c.macro, 1e30f, 0);
  // A negative result from findBestCandidate falls back to candidate 0 instead of indexing before
  // the list.
  const int best = std::max(0, findBestCandidate(search.m_candidate, listed, c.net, pronDict, c.macro));
  const viterbiCandidate& cand = *search.m_candidate[best];
  mlfClass result;
  result.path2mlf(cand, c.net, pronDict, c.macro);

  ASSERT_FALSE(result.m_node.empty());
  int frame = 0;
  int previousNetNode = -1;
  for (size_t k = 0; k < result.m_node.size(); ++k) {
    SCOPED_TRACE("node " + std::to_string(k));
    const mlfNode& node = result.m_node[k];
    const int netNode = std::stoi(node.text);
    const int entry = c.net.m_node[static_cast<size_t>(netNode)].sylIndex;
    ASSERT_GE(entry, 0);
    EXPECT_EQ(node.name, pronDict[static_cast<size_t>(entry)].word);
    // The first node has no predecessor, so the link check starts with the second.
    if (previousNetNode >= 0) {
      const std::vector<int>& next = c.net.m_node[static_cast<size_t>(previousNetNode)].successors;
      EXPECT_NE(std::find(next.begin(), next.end(), netNode), next.end());
    }
    previousNetNode = netNode;

    EXPECT_EQ(node.begin, frame);
    EXPECT_LE(node.begin, node.end);
    const std::vector<int>& models = pronDict[static_cast<size_t>(entry)].modelIndex;
    // Every node but the last must use its whole pronunciation. The last node may end early.
    if (k + 1 < result.m_node.size()) {
      EXPECT_EQ(node.phone.size(), models.size());
    } else {
      EXPECT_LE(node.phone.size(), models.size());
    }
    ASSERT_FALSE(node.phone.empty());
    // The loop is bounded by both sizes, so a phone list longer than the pronunciation cannot
    // index past models.
    for (size_t j = 0; j < node.phone.size() && j < models.size(); ++j) {
      const mlfPhone& phone = node.phone[j];
      EXPECT_EQ(phone.begin, frame) << "phone " << j;
      EXPECT_LE(phone.begin, phone.end) << "phone " << j;
      EXPECT_EQ(phone.modelIndex, models[j]) << "phone " << j;
      EXPECT_STREQ(phone.name.c_str(), c.macro.m_model[models[j]].name) << "phone " << j;
      // Each phone must begin where the previous one ended plus one. This holds within a node and
      // across node boundaries.
      frame = phone.end + 1;
    }
    // A node ends on the frame of its last phone.
    EXPECT_EQ(node.end + 1, frame);
  }
  // Together with frame starting at 0, this shows the phones tile frames 0 to frameNum - 1 with no
  // gap.
  EXPECT_EQ(frame, c.frameNum);
  EXPECT_EQ(result.m_node.back().phone.back().cumLogLike, cand.score);
}

}  // namespace

// The tiny generator runs 40 seeds with 20 candidates each. The layered generator runs 4 seeds
// with 100 candidates each. The trace names the kind and seed of any failing case.
TEST(mlfSearchPathTest, RandomNets) {
  struct Kind {
    const char* name;
    void (*build)(SearchCase&, uint32_t);
    uint32_t seeds;
    int candidateNum;
  } kinds[] = {{"tiny", buildTinyCase, 40, 20}, {"layered", buildLayeredCase, 4, 100}};
  for (const Kind& kind : kinds) {
    for (uint32_t seed = 1; seed <= kind.seeds; ++seed) {
      SCOPED_TRACE(std::string(kind.name) + " seed " + std::to_string(seed));
      SearchCase c;
      kind.build(c, seed);
      checkSearchResult(c, kind.candidateNum);
    }
  }
}

TEST(mlfSearchPathTest, TreeNetOnFramesOfOnePath) {
  SearchCase c;
  buildTreeCase(c, 60, 30, 20, 120, 7);
  checkSearchResult(c, 100);
}
