/*
 * Checks how mlfClass turns ranked phones into phone, node and utterance scores, on hand-built
 * nodes over the four models a+b, e+b, sil and sp. scoreRun holds the models, the result, a
 * scratch directory and the scoring file texts. Its score() counts discount factors once if none
 * exist yet, then calls computeScore with parameters that point at the written files, capturing
 * stdout. Table-driven tests cover the bell and range scores, posteriors, node means, the
 * utterance discount and syllable factor, and how the rank2score, discount and cmParam files are
 * checked and read. Further tests cover the node range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "fatalMessage.h"
#include "mlf.h"
#include "rankingModels.h"
#include "resultBuilder.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// A scored phone as the ranking leaves it: competitors a+b (0) and e+b (1), a+b its own model.
mlfPhone rankedPhone(const std::string& name, int begin, int end, float rankRatio, float timeRatio,
                     std::vector<float> logLikes = {-10, -20}) {
  // The competitor log-likelihoods stay in step with competingModelIndex {0, 1}. A caller that
  // passes a different count sets the indices itself.
  mlfPhone phone = handPhone(name, begin, end);
  phone.modelIndex = 0;
  phone.rankRatio = rankRatio;
  phone.timeRatio = timeRatio;
  phone.competingModelIndex = {0, 1};
  phone.ownLogLike = logLikes[0];
  phone.competingModelLogLike = std::move(logLikes);
  return phone;
}

struct scoreRun {
  macroClass models;
  mlfClass result;
  ScratchDir dir;
  ScoringFiles files;
  std::string out;

  // a+b becomes model 0 and e+b model 1, as rankedPhone expects.
  scoreRun() { scalarModelSet(models, {"a+b", "e+b", "sil", "sp"}, {0, 0, 0, 0}); }
  void score(int first = 0, int last = -2) {
    StdoutCapture capture;
    scoreUncaptured(first, last);
    out = capture.finish();
  }
  void scoreUncaptured(int first = 0, int last = -2) {
    // -2 stands for "up to the last node"; any other value is passed on as it is, which lets the
    // range tests go out of bounds.
    if (last == -2) last = static_cast<int>(result.m_node.size()) - 1;
    // Discount factors are counted only when none exist, so a second call, or a test that counted
    // them first, keeps the ones it has.
    if (result.m_discountOccurrence.empty()) result.computeDiscountFactors(first, last, true);
    result.computeScore(first, last, scoringParam(dir.path(), files), models);
  }
  const mlfPhone& phone(size_t k, size_t j) const { return result.m_node[k].phone[j]; }
};

TEST(scorePhone, BellScoresOfTheRankRatio) {
  scoreRun run;
  run.result.m_node = {
      handNode("w", 0, 19, {rankedPhone("a+b", 0, 9, 0, 0.5f), rankedPhone("a+b", 10, 19, 0.05f, 0.5f)})};
  run.score();
  EXPECT_EQ(run.phone(0, 0).timberScores[0], 100);
  EXPECT_EQ(run.phone(0, 0).timberScores[1], 100);
  EXPECT_NEAR(run.phone(0, 1).timberScores[0], 50, 1e-4);
  EXPECT_NEAR(run.phone(0, 1).timberScores[1], 50, 1e-4);
  EXPECT_EQ(run.phone(0, 1).cmParam, (std::vector<float>{0.05f, 0.5f, 0}));
  EXPECT_EQ(run.phone(0, 1).timberScore, run.phone(0, 1).timberScores[1]);
  EXPECT_NEAR(run.result.m_node[0].timberScores[1], 75, 1e-4);
  EXPECT_EQ(run.result.m_node[0].timberScore, run.result.m_node[0].timberScores[1]);
}

TEST(scorePhone, RangeAndPosteriorScores) {
  struct row {
    std::vector<float> logLikes;  // own first
    float score2;
  };
  // With own log-likelihood best in the range the score is 100, worst gives 0, middle gives 25,
  // and a flat range gives 0. The posterior is 100 over the sum of exp(l − own).
  for (const row& r :
       {row{{-10, -20, -30}, 100}, row{{-30, -20, -10}, 0}, row{{-20, -10, -30}, 25}, row{{-20, -20, -20}, 0}}) {
    scoreRun run;
    mlfPhone phone = rankedPhone("a+b", 0, 9, 0, 1, r.logLikes);
    phone.competingModelIndex = {0, 1, 1};
    run.result.m_node = {handNode("w", 0, 9, {phone})};
    run.score();
    EXPECT_NEAR(run.phone(0, 0).timberScores[2], r.score2, 1e-3);
    double sum = 0;
    for (float v : r.logLikes) sum += std::exp(static_cast<double>(v - r.logLikes[0]));
    EXPECT_NEAR(run.phone(0, 0).timberScores[3], 100.0 / sum, 1e-3);
  }
  // A phone that competes only with itself has a posterior of 100.
  scoreRun alone;
  mlfPhone phone = rankedPhone("a+b", 0, 9, 0, 1, {-5});
  phone.competingModelIndex = {0};
  alone.result.m_node = {handNode("w", 0, 9, {phone})};
  alone.score();
  EXPECT_EQ(alone.phone(0, 0).timberScores[3], 100);
}

TEST(scoreNode, TimeWeightedMeansAndUnscoredNodes) {
  scoreRun run;
  run.result.m_node = {handNode("sil", 0, 9, {handPhone("sil", 0, 9)}),
                       handNode("w", 10, 29,
                                {rankedPhone("a+b", 10, 19, 0.0125f, 0.3f), rankedPhone("a+b", 20, 29, 0.2f, 0.1f),
                                 handPhone("sil+a", 30, 30)}),
                       handNode("sp", 30, 35, {handPhone("sp", 30, 35)}), handNode("filler", 36, 40),
                       handNode("v", 41, 42, {handPhone("sil+a", 41, 42)})};
  // With the default bell, rank ratio 0.0125 scores 80 and 0.2 scores 20. Weighted by time,
  // (80·0.3 + 20·0.1) / 0.4 gives 65; the sil+a phone plays no part.
  run.score();
  EXPECT_NEAR(run.result.m_node[1].timberScores[1], 65, 1e-3);
  // The sil, sp and filler nodes are left unscored at -1, as is a sil+ phone inside a word. A word
  // node made only of a sil+ phone scores 0 instead.
  for (size_t k : {0u, 2u, 3u}) {
    for (float s : run.result.m_node[k].timberScores) EXPECT_EQ(s, -1);
    EXPECT_EQ(run.result.m_node[k].timberScore, -1);
    for (const mlfPhone& p : run.result.m_node[k].phone) EXPECT_EQ(p.timberScore, -1);
  }
  for (float s : run.phone(1, 2).timberScores) EXPECT_EQ(s, -1);
  for (float s : run.result.m_node[4].timberScores) EXPECT_EQ(s, 0);
  for (float s : run.phone(4, 0).timberScores) EXPECT_EQ(s, 0);
}

// Model a+b counts three times e+b. A phone of a+b that is no competitor of its own and ties
// with its one competitor e+b has a posterior of 300; one of e+b, with both as competitors, 25.
// The node's mean of 162.5 is clamped at 100, the phones' scores are not.
TEST(scoreNode, PosteriorAbove100IsClampedForTheNodeOnly) {
  scoreRun run;
  run.models.m_model[0].logCount = std::log(3.0f);
  mlfPhone favoured = rankedPhone("a+b", 0, 4, 0, 0.5f, {-10});
  favoured.competingModelIndex = {1};
  mlfPhone plain = rankedPhone("e+b", 5, 9, 0, 0.5f, {-10, -10});
  plain.modelIndex = 1;
  run.result.m_node = {handNode("w", 0, 9, {favoured, plain})};
  run.score();
  EXPECT_NEAR(run.phone(0, 0).timberScores[3], 300, 1e-3);
  EXPECT_NEAR(run.phone(0, 1).timberScores[3], 25, 1e-3);
  EXPECT_EQ(run.result.m_node[0].timberScores[3], 100);
}

TEST(scoreNode, NodesWithNothingToAverageScoreZero) {
  scoreRun run;
  // The phones of v end before they begin and have time ratio 0, so, like sil+ phones, they add
  // nothing to a mean and both nodes score 0.
  run.result.m_node = {handNode("w", 0, 9, {handPhone("sil+a", 0, 4), handPhone("sil+o", 5, 9)}),
                       handNode("v", 10, 19, {rankedPhone("a+b", 10, 9, 0, 0), rankedPhone("a+b", 10, 9, 0, 0)})};
  run.score();
  for (const mlfNode& node : run.result.m_node) {
    for (float s : node.timberScores) EXPECT_EQ(s, 0);
  }
  EXPECT_EQ(run.result.m_overallScore, 0);
}

struct utteranceRow {
  const char* label;
  std::string discount;
  int actual;
  int identified;
  float factor;  // of U
};

void PrintTo(const utteranceRow& r, std::ostream* os) { *os << r.label; }

class scoreUtterance : public ::testing::TestWithParam<utteranceRow> {};

TEST_P(scoreUtterance, DiscountsAndTheSyllableFactor) {
  const utteranceRow& row = GetParam();
  scoreRun run;
  // Two over-short nodes of score 1 = 50; the sil in the middle has no say in U.
  run.result.m_node = {handNode("w", 0, 1, {rankedPhone("a+b", 0, 1, 0.05f, 0.5f)}),
                       handNode("sil", 2, 9, {handPhone("sil", 2, 9)}),
                       handNode("v", 10, 11, {rankedPhone("a+b", 10, 11, 0.05f, 0.5f)})};
  run.result.m_actualSylNum = row.actual;
  run.result.m_identifiedSylNum = row.identified;
  // Set by hand, since only the two word nodes count towards the utterance score.
  run.result.m_scoredNodeNum = 2;
  run.files.discount = row.discount;
  run.score();
  // Both two-frame nodes fall in discount slot 1, so its ratio applies twice: 0.9 × 0.9 = 0.81.
  EXPECT_EQ(run.result.m_discountOccurrence[1], 2);
  EXPECT_NEAR(run.result.m_overallScore, 50 * row.factor, 1e-3);
  EXPECT_EQ(run.result.m_timberScore, run.result.m_overallScore);
}

// Identified over actual scales the score without a cap, as in 9/10 and 11/10. Actual -1 leaves
// out the syllable factor, actual 0 gives a factor of 1, and a 0 in the fifth slot never takes
// effect here.
INSTANTIATE_TEST_SUITE_P(Table, scoreUtterance,
                         ::testing::Values(utteranceRow{"NoDiscount", "1 1 1 1 1 1 1", 2, 2, 1},
                                           utteranceRow{"OverShortTwice", "1 0.9 1 1 1 1 1", 2, 2, 0.81f},
                                           utteranceRow{"FifthNeverApplied", "1 1 1 1 0 1 1", 5, 5, 1},
                                           utteranceRow{"Identified9Of10", "1 1 1 1 1 1 1", 10, 9, 0.9f},
                                           utteranceRow{"Identified11Of10", "1 1 1 1 1 1 1", 10, 11, 1.1f},
                                           utteranceRow{"KeywordMode", "1 0.9 1 1 1 1 1", -1, 5, 0.81f},
                                           utteranceRow{"ActualZero", "1 1 1 1 1 1 1", 0, 3, 1}),
                         [](const ::testing::TestParamInfo<utteranceRow>& info) {
                           return std::string(info.param.label);
                         });

TEST(scoreEmptyRange, WithoutScoredNodesGivesZero) {
  scoreRun run;
  run.result.m_node = {handNode("sil", 0, 9, {handPhone("sil", 0, 9)}),
                       handNode("w", 10, 19, {rankedPhone("a+b", 10, 19, 0, 1)})};
  // The range 0 to 0 holds only the sil node, so there is nothing to average.
  run.score(0, 0);
  EXPECT_EQ(run.result.m_overallScore, 0);
}

struct numberFileRow {
  const char* label;
  std::string rank2score;
  std::string discount;
  std::string message;  // "" when accepted
};

void PrintTo(const numberFileRow& r, std::ostream* os) { *os << r.label; }

class scoreNumberFiles : public ::testing::TestWithParam<numberFileRow> {};

TEST_P(scoreNumberFiles, AreCheckedBeforeUse) {
  const numberFileRow& row = GetParam();
  scoreRun run;
  run.result.m_node = {handNode("w", 0, 9, {rankedPhone("a+b", 0, 9, 0, 1)})};
  run.files.rank2score = row.rank2score;
  run.files.discount = row.discount;
  // The scratch directory is replaced by DIR and line numbers are masked, so the messages stay the
  // same from run to run.
  std::string message = withLineNumbersMasked(fatalMessage([&] { run.score(); }));
  const std::string dir = run.dir.path();
  for (size_t at = message.find(dir); at != std::string::npos; at = message.find(dir))
    message.replace(at, dir.size(), "DIR");
  EXPECT_EQ(message, row.message);
}

// Reading stops at the first word that is not a number, so "0.05 x" counts as one number. Text
// after enough numbers is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, scoreNumberFiles,
    ::testing::Values(
        numberFileRow{"TwoNumbers", "0.05 0.5", "1 1 1 1 1 1 1",
                      "Error: DIR/rank2score.txt holds 2 numbers, at least 3 are needed (line # of file lib\\mlf)"},
        numberFileRow{"StopsAtText", "0.05 x 0.5 0", "1 1 1 1 1 1 1",
                      "Error: DIR/rank2score.txt holds 1 numbers, at least 3 are needed (line # of file lib\\mlf)"},
        numberFileRow{"NotANumber", "nan 0.5 0", "1 1 1 1 1 1 1",
                      "Error: number 1 of DIR/rank2score.txt is nan, which is not a finite number (line # of file "
                      "lib\\mlf)"},
        numberFileRow{"SixRatios", "0.05 0.5 0", "1 1 1 1 1 1",
                      "Error: DIR/discount.txt holds 6 numbers, at least 7 are needed (line # of file lib\\mlf)"},
        numberFileRow{"NegativeRatio", "0.05 0.5 0", "1 1 -0.9 1 1 1 1",
                      "Error: number 3 of DIR/discount.txt is -0.9, which is not a finite number of 0 or more (line # "
                      "of file lib\\mlf)"},
        numberFileRow{"InfiniteRatio", "0.05 0.5 0", "1 1 1 1 1 1 inf",
                      "Error: number 7 of DIR/discount.txt is inf, which is not a finite number of 0 or more (line # "
                      "of file lib\\mlf)"},
        numberFileRow{"TextAfterSeven", "0.05 0.5 0 more", "1 1 1 1 1 1 1 and more", ""}),
    [](const ::testing::TestParamInfo<numberFileRow>& info) { return std::string(info.param.label); });

TEST(scoreFileReading, DiscountFileIsReadOnce) {
  scoreRun run;
  run.result.m_node = {handNode("w", 0, 9, {rankedPhone("a+b", 0, 9, 0, 1)})};
  // The first call reads discount.txt and says so. The second neither prints nor sees the garbage
  // files, which shows the files are not read again.
  run.score();
  const std::string first = run.out;
  run.files.discount = "garbage";
  run.files.rank2score = "garbage";
  run.score();
  EXPECT_EQ(first, "\tRead " + run.dir.file("discount.txt") + "...\n");
  EXPECT_EQ(run.out, "");
}

struct cmRow {
  const char* label;
  std::string file;     // "" for no file
  std::string printed;  // the three lines, "" when accepted
  float score1;
};

void PrintTo(const cmRow& r, std::ostream* os) { *os << r.label; }

class scoreCmParam : public ::testing::TestWithParam<cmRow> {};

// Only the line of the model in use, e+b, is checked. In the Used row the a+b line is junk, yet
// scoring succeeds, and the width of 0.1 turns rank ratio 0.05 into 100 / 1.5. A rejected line
// prints the model name, its index and the line before the fatal error.
TEST_P(scoreCmParam, UsedLinesNeedThreeFiniteNumbers) {
  const cmRow& row = GetParam();
  scoreRun run;
  mlfPhone phone = rankedPhone("e+b", 0, 9, 0.05f, 1);
  phone.modelIndex = 1;
  run.result.m_node = {handNode("w", 0, 9, {phone})};
  run.files.cmParam = row.file;
  const fatalOutcome outcome = fatalOutcomeOf([&] { run.scoreUncaptured(); });
  if (row.printed.empty()) {
    EXPECT_EQ(outcome.message, "");
    EXPECT_NEAR(run.phone(0, 0).timberScores[1], row.score1, 1e-3);
  } else {
    EXPECT_EQ(outcome.out, row.printed);
    EXPECT_EQ(outcome.message, "Error: Cannot parse " + run.dir.file("cmParam.txt") + " (line 727 of file lib\\mlf)");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, scoreCmParam,
    ::testing::Values(cmRow{"Used", "% models\nbad line of a+b\n1\t2\t3\t4\t5\t[0.1 0.5 0]\n", "", 100.0f / 1.5f},
                      cmRow{"NoFile", "", "", 50},
                      cmRow{"FiveFields", "x\n1\t2\t3\t4\t[0.1 0.5 0]\n",
                            "modelName=e+b\nmodelIndex=1\ncontents[1]=1\t2\t3\t4\t[0.1 0.5 0]\n", 0},
                      cmRow{"TwoNumbers", "x\n1\t2\t3\t4\t5\t[0.1 0.5]\n",
                            "modelName=e+b\nmodelIndex=1\ncontents[1]=1\t2\t3\t4\t5\t[0.1 0.5]\n", 0},
                      cmRow{"NotANumber", "x\n1\t2\t3\t4\t5\t[nan 0.5 0]\n",
                            "modelName=e+b\nmodelIndex=1\ncontents[1]=1\t2\t3\t4\t5\t[nan 0.5 0]\n", 0},
                      cmRow{"MissingLine", "x\n", "modelName=e+b\nmodelIndex=1\ncontents[1]=\n", 0}),
    [](const ::testing::TestParamInfo<cmRow>& info) { return std::string(info.param.label); });

TEST(scoreCmParamFile, MissingFileGivesTheDefaults) {
  scoreRun run;
  run.result.m_node = {handNode("w", 0, 9, {rankedPhone("a+b", 0, 9, 0.05f, 1)})};
  // A cmParam path that does not exist gives the same defaults 0.05 0.5 0 as no file at all.
  run.result.computeDiscountFactors(0, 0, true);
  recogParam param = scoringParam(run.dir.path(), run.files);
  param.cmParamFile = run.dir.file("absent.txt");
  StdoutCapture quiet;
  run.result.computeScore(0, 0, param, run.models);
  EXPECT_EQ(run.phone(0, 0).cmParam, (std::vector<float>{0.05f, 0.5f, 0}));
  EXPECT_NEAR(run.phone(0, 0).timberScores[1], 50, 1e-4);
}

TEST(scoreRange, RangesOutsideTheNodesAreRefused) {
  scoreRun run;
  run.result.m_node = {handNode("w", 0, 9, {rankedPhone("a+b", 0, 9, 0, 1)})};
  run.result.computeDiscountFactors(0, 0, true);
  // An end past the last of the single node is refused with a fatal error.
  EXPECT_EQ(withLineNumbersMasked(fatalMessage([&] { run.score(0, 1); })),
            "Error: node range 0 to 1 lies outside the 1 nodes (line # of file lib\\mlf)");
}

}  // namespace
