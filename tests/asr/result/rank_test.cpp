/*
 * Tests findPhoneRanking on hand-made nodes and models built from scalar means. It covers which
 * models compete for a phone, the order and rank among ties and tolerated models, warnings for
 * short phones, time ratios and scored counts, independence from earlier evaluations, and each
 * refusal. Further tests cover setPitchedFlag with its pitch-list file, setNodeVolume and
 * epsFileRead. rankRun supplies zero features, so each model's likelihood follows only from its
 * mean, and it captures what ranking prints.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>

#include "fatalMessage.h"
#include "mlf.h"
#include "rankingModels.h"
#include "resultBuilder.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;
using Strings = std::vector<std::string>;

namespace {

// Ranks the given nodes over frameNum zero frames of width 1.
struct rankRun {
  macroClass models;
  mlfClass result;
  std::string out;

  // The feature buffer holds frameNum values per frame width, and at least one per frame when
  // vecSize is 0. The Streams refusal still gets a buffer that way.
  void rank(const recogParam& param, int frameNum = 20, int vecSize = 1) {
    viterbiClass viterbi(0, models.m_modelNum);
    std::vector<float> features(static_cast<size_t>(frameNum) * static_cast<size_t>(vecSize > 0 ? vecSize : 1), 0.0f);
    StdoutCapture capture;
    result.findPhoneRanking(features.data(), vecSize, frameNum, models, viterbi, param);
    out = capture.finish();
  }
  // Maps the competitor indices to model names, keeping the ranked order.
  Strings competitorNames(const mlfPhone& phone) const {
    std::vector<std::string> names;
    models.getModelNames(names);
    Strings order;
    for (int i : phone.competingModelIndex) order.push_back(names[static_cast<size_t>(i)]);
    return order;
  }
};

// Gives the eps line for one phone: its name, then each tolerated name after a TAB. It returns
// empty when nothing is tolerated, so no entry is written.
std::string epsLine(const std::string& own, const Strings& tolerated) {
  if (tolerated.empty()) return "";
  std::string line = own;
  for (const std::string& t : tolerated) line += "\t" + t;
  return line + "\n";
}

struct tieRow {
  std::string own;
  std::vector<float> means;  // of a+b, e+b, o+b and u+b (as many as given): nearer 0 is better
  Strings eps;
  int frames;
  Strings order;
  int rank;
};

void PrintTo(const tieRow& r, std::ostream* os) { *os << "own " << r.own << ", rank " << r.rank; }

class rankTieOrder : public ::testing::TestWithParam<tieRow> {};

// The rows show the rule. Rank starts at the last position of the models tying the phone's
// likelihood, then moves up one for each tolerated model directly above it. rankRatio is that rank
// divided by the number of models. In the first row a+b has rank 2 because e+b above it is not
// tolerated.
TEST_P(rankTieOrder, FollowsTheQuicksortAndTheWalk) {
  const tieRow& row = GetParam();
  const Strings allNames = {"a+b", "e+b", "o+b", "u+b"};
  rankRun run;
  scalarModelSet(run.models, Strings(allNames.begin(), allNames.begin() + static_cast<long>(row.means.size())),
                 row.means);
  ScratchDir dir;
  ScoringFiles files;
  files.eps = epsLine(row.own, row.eps);
  run.result.m_node = {handNode("w", 0, row.frames - 1, {handPhone(row.own, 0, row.frames - 1)})};
  run.rank(scoringParam(dir.path(), files));
  const mlfPhone& phone = run.result.m_node[0].phone[0];
  EXPECT_EQ(run.competitorNames(phone), row.order);
  EXPECT_EQ(phone.rank, row.rank);
  EXPECT_FLOAT_EQ(phone.rankRatio, static_cast<float>(row.rank) / static_cast<float>(row.means.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, rankTieOrder,
    ::testing::Values(tieRow{"a+b", {0.3f, 0.2f, 0.1f}, {"o+b"}, 6, {"o+b", "e+b", "a+b"}, 2},
                      tieRow{"a+b", {0.3f, 0.1f, 0.2f}, {"o+b"}, 6, {"e+b", "o+b", "a+b"}, 1},
                      tieRow{"a+b", {0.1f, 0.1f, 0.1f}, {}, 6, {"e+b", "a+b", "o+b"}, 2},
                      tieRow{"a+b", {0.1f, 0.1f}, {}, 6, {"a+b", "e+b"}, 1},
                      tieRow{"a+b", {0.1f, 0.1f, 0.1f, 0.5f}, {"e+b"}, 6, {"e+b", "a+b", "o+b", "u+b"}, 2},
                      tieRow{"o+b", {0.1f, 0.1f, 0.1f, 0.5f}, {"a+b"}, 6, {"e+b", "a+b", "o+b", "u+b"}, 1},
                      tieRow{"o+b", {0.1f, 0.1f, 0.1f, 0.5f}, {"a+b", "e+b"}, 6, {"e+b", "a+b", "o+b", "u+b"}, 0},
                      tieRow{"o+b", {0.1f, 0.1f, 0.1f, 0.5f}, {}, 2, {"e+b", "a+b", "o+b", "u+b"}, 3}));

// A phone of two frames is shorter than the three states, so each of the four models prints one
// warning and gets -1e10. The resulting four-way tie puts the phone at rank 3.
TEST(rankShortPhone, WarnsOncePerCompetitor) {
  rankRun run;
  scalarModelSet(run.models, {"a+b", "e+b", "o+b", "u+b"}, {0.1f, 0.1f, 0.1f, 0.5f});
  ScratchDir dir;
  run.result.m_node = {handNode("w", 4, 5, {handPhone("o+b", 4, 5)})};
  run.rank(scoringParam(dir.path(), {}));
  std::string expected;
  for (int m = 0; m < 4; ++m) {
    expected += "Warning in viterbiClass::modelProb: modelIdx=" + std::to_string(m) +
                ", frameId1=4, frameId2=5, frameNum=2<MAX_STATE_NUM=3\n";
  }
  EXPECT_EQ(run.out, expected);
  const mlfPhone& phone = run.result.m_node[0].phone[0];
  EXPECT_EQ(phone.rank, 3);
  EXPECT_EQ(phone.ownLogLike, -1e10f);
  for (float v : phone.competingModelLogLike) EXPECT_EQ(v, -1e10f);
}

// Only b+a and a+a compete with a+a. The names +a+a and x+a+b both contain "+a" but are left out,
// and so are names without '+'. b+a is nearer 0 than a+a, so it ranks first, giving rank 1 and
// ratio 0.5.
TEST(rankCompetitors, PatternModeTakesTheModelsEndingInTheRightContext) {
  rankRun run;
  scalarModelSet(run.models, {"+a+a", "a", "a+a", "b+a", "sil", "sp", "x+a+b"}, {0, 0, 0.2f, 0.1f, 0, 0, 0});
  ScratchDir dir;
  run.result.m_node = {handNode("w", 0, 5, {handPhone("a+a", 0, 5)})};
  run.rank(scoringParam(dir.path(), {}));
  const mlfPhone& phone = run.result.m_node[0].phone[0];
  EXPECT_EQ(run.competitorNames(phone), (Strings{"b+a", "a+a"}));
  EXPECT_EQ(phone.modelIndex, 2);
  EXPECT_EQ(phone.rank, 1);
  EXPECT_FLOAT_EQ(phone.rankRatio, 0.5f);
}

// Exclusion matches whole names only, so sil+a and spx stay while filler, fillerC, fillerV, sil
// and sp go. The phone "a" has no '+' and is still allowed in this mode.
TEST(rankCompetitors, AllModelsModeLeavesOutSilSpAndFillers) {
  rankRun run;
  const Strings names = {"a", "a+a", "b+a", "filler", "fillerC", "fillerV", "sil", "sil+a", "sp", "spx"};
  scalarModelSet(run.models, names, std::vector<float>(names.size(), 0.5f));
  ScratchDir dir;
  run.result.m_node = {handNode("w", 0, 5, {handPhone("a", 0, 5)})};
  run.rank(scoringParam(dir.path(), {}, 1));
  const mlfPhone& phone = run.result.m_node[0].phone[0];
  Strings got = run.competitorNames(phone);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Strings{"a", "a+a", "b+a", "sil+a", "spx"}));
}

// Only the ab and ba phones other than sil+a count, giving 5 + 7 + 4 + 0 = 16 scored frames over 2
// scored nodes. Each timeRatio is the phone's frames over 16. sil+a keeps every start value.
TEST(rankCounts, TimeRatiosSumToOneAndSilPlusPhonesAreNotRanked) {
  rankRun run;
  scalarModelSet(run.models, {"a+b", "b+a", "e+b", "sil", "sil+a", "sp"}, {0.1f, 0.2f, 0.3f, 0.3f, 0.4f, 0.5f});
  ScratchDir dir;
  run.result.m_node = {handNode("sil", 0, {{"sil", 4}}), handNode("ab", 4, {{"sil+a", 3}, {"a+b", 5}, {"b+a", 7}}),
                       handNode("sp", 19, {{"sp", 3}}), handNode("ba", 22, {{"b+a", 4}, {"a+b", 0}})};
  run.rank(scoringParam(dir.path(), {}), 30);
  EXPECT_EQ(run.result.m_scoredFrameNum, 5 + 7 + 4 + 0);
  EXPECT_EQ(run.result.m_scoredNodeNum, 2);
  float sum = 0;
  for (const mlfNode& node : run.result.m_node) {
    for (const mlfPhone& phone : node.phone) {
      if (isScoredPhone(node, phone)) sum += phone.timeRatio;
    }
  }
  EXPECT_NEAR(sum, 1.0f, 1e-6);
  const mlfPhone& silPlus = run.result.m_node[1].phone[0];
  EXPECT_EQ(silPlus.rank, -1);
  EXPECT_EQ(silPlus.timeRatio, -1);
  EXPECT_EQ(silPlus.modelIndex, -1);
  EXPECT_TRUE(silPlus.competingModelIndex.empty());
  EXPECT_EQ(run.result.m_node[0].phone[0].rank, -1);
  // A zero-length label phone ties everyone at -1e10 and ranks last.
  const mlfPhone& empty = run.result.m_node[3].phone[1];
  // The zero-length a+b ties with e+b, its only other "+b" competitor, so it takes the last place,
  // rank 1.
  EXPECT_EQ(empty.rank, 1);
  EXPECT_EQ(empty.timeRatio, 0.0f);
}

// The first run fills the viterbi object from a buffer of 3.0. Ranking again from the same address
// with zeros must match a fresh viterbi run on zeros.
TEST(rankCache, ResultsDoNotDependOnEarlierEvaluations) {
  macroClass models;
  scalarModelSet(models, {"a+b", "e+b"}, {0.1f, 0.2f});
  ScratchDir dir;
  const recogParam param = scoringParam(dir.path(), {});
  std::vector<float> first(10, 3.0f), second(10, 0.0f);
  viterbiClass viterbi(0, models.m_modelNum);
  mlfClass result;
  result.m_node = {handNode("w", 0, 9, {handPhone("a+b", 0, 9)})};
  StdoutCapture capture;
  result.findPhoneRanking(first.data(), 1, 10, models, viterbi, param);
  // The same buffer address with other values: a stale cache would keep the old likelihoods.
  std::copy(second.begin(), second.end(), first.begin());
  result.findPhoneRanking(first.data(), 1, 10, models, viterbi, param);
  viterbiClass fresh(0, models.m_modelNum);
  mlfClass expected;
  expected.m_node = result.m_node;
  expected.findPhoneRanking(second.data(), 1, 10, models, fresh, param);
  EXPECT_EQ(result.m_node[0].phone[0].competingModelLogLike, expected.m_node[0].phone[0].competingModelLogLike);
}

struct refusalRow {
  const char* label;
  std::string phone;
  int begin;
  int end;
  int allModels;
  int vecSize;
  std::string message;
};

void PrintTo(const refusalRow& r, std::ostream* os) { *os << r.label; }

class rankRefusal : public ::testing::TestWithParam<refusalRow> {};

// Each refusal names the node index, the node name and the bad value. Nothing is printed before
// it.
TEST_P(rankRefusal, NamesTheNodeThePhoneAndTheValue) {
  const refusalRow& row = GetParam();
  rankRun run;
  scalarModelSet(run.models, {"a+b", "ab", "e+b", "sil"}, {0.1f, 0.1f, 0.2f, 0.3f});
  ScratchDir dir;
  run.result.m_node = {handNode("sil", 0, {{"sil", 3}}),
                       handNode("w", 3, 8, {handPhone(row.phone, row.begin, row.end)})};
  const recogParam param = scoringParam(dir.path(), {}, row.allModels);
  // Both the fatal message and the captured output are kept, so the test can also show that
  // nothing was printed.
  const fatalOutcome outcome = fatalOutcomeOf([&] { run.rank(param, 20, row.vecSize); });
  EXPECT_EQ(withLineNumbersMasked(outcome.message), row.message);
  EXPECT_EQ(outcome.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, rankRefusal,
    ::testing::Values(
        refusalRow{"NotAModel", "x+b", 3, 8, 0, 1,
                   "Error: phone x+b of node 1 (w) is not a model name (line # of file lib\\mlf)"},
        refusalRow{
            "NoPlus", "ab", 3, 8, 0, 1,
            "Error: phone ab of node 1 (w) has no '+' to find its competing models by (line # of file lib\\mlf)"},
        refusalRow{"Excluded", "sil", 3, 8, 1, 1,
                   "Error: phone sil of node 1 (w) is not among the competing models, which leave out sp, sil and "
                   "fillers (line # of file lib\\mlf)"},
        refusalRow{"PastTheEnd", "a+b", 15, 20, 0, 1,
                   "Error: phone a+b of node 1 (w) spans frames 15 to 20, outside the 20 feature frames (line # of "
                   "file lib\\mlf)"},
        refusalRow{"Negative", "a+b", -1, 4, 0, 1,
                   "Error: phone a+b of node 1 (w) spans frames -1 to 4, outside the 20 feature frames (line # of "
                   "file lib\\mlf)"},
        refusalRow{"Reversed", "a+b", 6, 4, 0, 1,
                   "Error: phone a+b of node 1 (w) spans frames 6 to 4, outside the 20 feature frames (line # of "
                   "file lib\\mlf)"},
        refusalRow{"Streams", "a+b", 3, 8, 0, 0,
                   "Error: the 1 model streams need 1 values per frame, the features have vecSize=0 (line # of file "
                   "lib\\mlf)"}),
    [](const ::testing::TestParamInfo<refusalRow>& info) { return std::string(info.param.label); });

TEST(rankPitch, PitchedFlagsFollowTheQiYinLines) {
  ScratchDir dir;
  // Both LF and CR LF files give the same list, without CR. The same pitched flags follow from
  // either.
  for (const char* qiYin : {"b\nx\n", "b\r\nx\r\n"}) {
    mlfClass result;
    result.m_node = {handNode("sil", 0, {{"sil", 3}}), handNode("w", 3, {{"sil+a", 2}, {"b+a", 2}, {"a", 2}}),
                     handNode("sp", 9, {{"sp", 2}}), handNode("v", 11, {{"sil", 2}, {"c+b", 2}})};
    dictClass dict;
    ScoringFiles files;
    files.qiYin = qiYin;
    result.setPitchedFlag(dict, scoringParam(dir.path(), files));
    EXPECT_EQ(dict.m_qiYin, (Strings{"b", "x"}));
    std::vector<bool> flags;
    for (const mlfNode& node : result.m_node) {
      for (const mlfPhone& phone : node.phone) flags.push_back(phone.pitched);
    }
    EXPECT_EQ(flags, (std::vector<bool>{false, false, false, true, false, false, true})) << qiYin;
  }
  // A list line naming the whole phone and a line with a trailing blank both mark b+a when it is
  // the only phone.
  for (const char* qiYin : {"b+a\n", "b \n"}) {
    mlfClass result;
    result.m_node = {handNode("w", 0, {{"b+a", 2}})};
    dictClass dict;
    ScoringFiles files;
    files.qiYin = qiYin;
    result.setPitchedFlag(dict, scoringParam(dir.path(), files));
    EXPECT_TRUE(result.m_node[0].phone[0].pitched) << qiYin;
  }
}

// A default recogParam names no pitch file, so opening fails with an empty file name.
TEST(rankPitch, MissingQiYinFileIsFatal) {
  mlfClass result;
  dictClass dict;
  recogParam param;
  EXPECT_EQ(withLineNumbersMasked(fatalMessage([&] { result.setPitchedFlag(dict, param); })),
            "Cannot open file  (line # of lib\\utility)");
}

// A node gets the volumes of its frames that fall within 0 to count - 1. Frames -2 to 1 give
// frames 0 and 1, frames 4 to 8 give 4 and 5, and frames 6 to 9 give nothing. A count of 0 or
// below clears every node's volumes.
TEST(rankVolume, NodesGetTheVolumesThatExist) {
  const int volumes[] = {10, 11, 12, 13, 14, 15};
  mlfClass result;
  result.m_node = {handNode("a", -2, 1), handNode("b", 4, 8), handNode("c", 6, 9), handNode("d", 2, 3)};
  result.setNodeVolume(volumes, 6);
  EXPECT_EQ(result.m_node[0].volume, (std::vector<float>{10, 11}));
  EXPECT_EQ(result.m_node[1].volume, (std::vector<float>{14, 15}));
  EXPECT_TRUE(result.m_node[2].volume.empty());
  EXPECT_EQ(result.m_node[3].volume, (std::vector<float>{12, 13}));
  for (int count : {0, -1}) {
    result.setNodeVolume(volumes, count);
    for (const mlfNode& node : result.m_node) EXPECT_TRUE(node.volume.empty());
  }
}

struct epsRow {
  std::string file;
  std::vector<epsEntry> entries;
};

// Lines split on TAB and keep empty fields. Lines starting with '%' and blank lines are skipped,
// and CR is dropped. The list passed in is replaced, so "old" is gone.
TEST(rankEpsFile, ReadsEntriesInFileOrder) {
  ScratchDir dir;
  const std::vector<epsRow> rows = {
      {"a+b\to+b\te+b\n", {{"a+b", {"o+b", "e+b"}}}},
      {"a+b\t\to+b\n", {{"a+b", {"", "o+b"}}}},
      {"a+b\t\n", {{"a+b", {""}}}},
      {"a+b\n", {{"a+b", {}}}},
      {"% note\n\na+b\to+b\r\nx+b\ta+b\r\n", {{"a+b", {"o+b"}}, {"x+b", {"a+b"}}}},
  };
  for (const epsRow& row : rows) {
    writeFile(dir.file("eps.txt"), row.file);
    std::vector<epsEntry> list = {{"old", {"x"}}};
    mlfClass::epsFileRead(dir.file("eps.txt").c_str(), list);
    ASSERT_EQ(list.size(), row.entries.size()) << row.file;
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].name, row.entries[i].name) << row.file;
      EXPECT_EQ(list[i].epsName, row.entries[i].epsName) << row.file;
    }
  }
}

// A file of comments only yields no entries and clears the phone's stale epsName, leaving a+b last
// at rank 2. Once real entries exist, the first a+b line is used, and the tolerated o+b and e+b
// lift it to rank 0.
TEST(rankEpsFile, FirstEntryOfANameIsUsedAndEmptyFilesAreReadAgain) {
  rankRun run;
  scalarModelSet(run.models, {"a+b", "e+b", "o+b"}, {0.3f, 0.1f, 0.2f});
  ScratchDir dir;
  ScoringFiles files;
  files.eps = "% nothing yet\n";
  const recogParam param = scoringParam(dir.path(), files);
  run.result.m_node = {handNode("w", 0, 5, {handPhone("a+b", 0, 5)})};
  run.result.m_node[0].phone[0].epsName = {"stale"};
  run.rank(param);
  EXPECT_TRUE(run.result.m_eps.empty());
  EXPECT_TRUE(run.result.m_node[0].phone[0].epsName.empty());
  EXPECT_EQ(run.result.m_node[0].phone[0].rank, 2);
  writeFile(param.epsFile, "a+b\to+b\te+b\na+b\n");
  run.rank(param);
  EXPECT_EQ(run.result.m_node[0].phone[0].epsName, (Strings{"o+b", "e+b"}));
  EXPECT_EQ(run.result.m_node[0].phone[0].rank, 0);
  // Kept once read.
  writeFile(param.epsFile, "a+b\n");
  run.rank(param);
  EXPECT_EQ(run.result.m_node[0].phone[0].rank, 0);
}

// With no eps entries the phone's own epsName stays as set, but it does not move the rank. a+b
// stays below e+b at rank 1.
TEST(rankEpsFile, EmptyEpsFileLeavesEpsNameUntouched) {
  rankRun run;
  scalarModelSet(run.models, {"a+b", "e+b"}, {0.3f, 0.1f});
  ScratchDir dir;
  run.result.m_node = {handNode("w", 0, 5, {handPhone("a+b", 0, 5)})};
  run.result.m_node[0].phone[0].epsName = {"e+b"};
  run.rank(scoringParam(dir.path(), {}));
  EXPECT_EQ(run.result.m_node[0].phone[0].epsName, (Strings{"e+b"}));
  EXPECT_EQ(run.result.m_node[0].phone[0].rank, 1);
}

}  // namespace
