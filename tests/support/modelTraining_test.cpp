/*
 * Checks how trainModel fits states on equal parts of each token, how it bounds the stay
 * probability and which inputs it refuses, and checks featureVariance over pooled rows and
 * rowsCentredIn's choice of rows by window centre. Every token is a one-column stretch made from a
 * float vector, which must outlive the stretch because only its data pointer is kept.
 */
#include "modelTraining.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace testsupport;

namespace {

// One-column rows: the frame values of a token.
FeatureStretch stretch(const std::vector<float>& values) { return {values.data(), static_cast<int>(values.size()), 1}; }

}  // namespace

TEST(ModelTraining, StatesAreFittedOnEqualThirdsOfEveryToken) {
  // Thirds of six frames: {0,1}, {2,3}, {4,5}; of three frames: one each.
  const std::vector<float> a = {1, 3, 10, 10, 20, 22};
  const std::vector<float> b = {2, 10, 21};
  // State 0 gets {1,3} and {2}, so its mean is 2 and its variance (1+1+0)/3 = 2/3. State 1 gets
  // {10,10} and {10}, a variance of 0 that is raised to the floor 0.5. State 2 gets {20,22} and
  // {21}, so its mean is 21.
  TrainedModel m = trainModel("x+sil", 3, {stretch(a), stretch(b)}, {0.5});
  EXPECT_EQ(m.name, "x+sil");
  EXPECT_EQ(m.tokenCount, 2);
  ASSERT_EQ(m.states.size(), 3u);
  EXPECT_DOUBLE_EQ(m.states[0].mean[0], 2.0);
  EXPECT_DOUBLE_EQ(m.states[0].var[0], 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(m.states[1].mean[0], 10.0);
  EXPECT_DOUBLE_EQ(m.states[1].var[0], 0.5) << "floored";
  EXPECT_DOUBLE_EQ(m.states[2].mean[0], 21.0);
  // 1.5 frames per token and state: 1 - 1/1.5 = 1/3, raised to 0.5.
  for (const GaussianState& s : m.states) EXPECT_DOUBLE_EQ(s.stay, 0.5);
}

TEST(ModelTraining, StayProbabilityFollowsTheMeanDurationUpToItsCeiling) {
  // Twelve frames over three states give 4 frames per state, so the stay is 1 - 1/4 = 0.75. 180
  // frames give 60 per state, and 1 - 1/60 is cut to 0.95. One state over 12 frames gives 1 -
  // 1/12.
  const std::vector<float> four(4 * 3, 1.0f), long_(60 * 3, 1.0f);
  EXPECT_DOUBLE_EQ(trainModel("a", 3, {stretch(four)}, {1}).states[0].stay, 0.75);
  EXPECT_DOUBLE_EQ(trainModel("b", 3, {stretch(long_)}, {1}).states[0].stay, 0.95);
  EXPECT_DOUBLE_EQ(trainModel("sp", 1, {stretch(four)}, {1}).states[0].stay, 1 - 1.0 / 12);
}

TEST(ModelTraining, RefusesMissingOrTooShortTokens) {
  const std::vector<float> two = {1, 2};
  EXPECT_THROW(trainModel("a", 3, {}, {1}), std::runtime_error);
  // Two frames cannot fill three states.
  EXPECT_THROW(trainModel("a", 3, {stretch(two)}, {1}), std::runtime_error);
}

TEST(ModelTraining, VarianceOverAllRows) {
  const std::vector<float> a = {0, 2}, b = {4};
  // Rows 0, 2 and 4 have mean 2, and (4+0+4)/3 = 8/3, so the variance divides by the row count.
  std::vector<double> var = featureVariance({stretch(a), stretch(b)});
  ASSERT_EQ(var.size(), 1u);
  EXPECT_NEAR(var[0], 8.0 / 3.0, 1e-12);
}

TEST(ModelTraining, RowsAreTakenByTheCentreOfTheirWindow) {
  // Row t is centred on sample 160t + 200.
  struct Case {
    long begin, end;
    int first, count;
  } cases[] = {{0, 201, 0, 1}, {200, 360, 0, 1}, {201, 361, 1, 1}, {1000, 2000, 5, 5}, {1000, 1500, 5, 4}, {0, 100, -1, 0}, {0, 100000, 0, 10}};
  for (const Case& c : cases) {
    RowRange r = rowsCentredIn(c.begin, c.end, 10);
    EXPECT_EQ(r.first, c.first) << c.begin << ".." << c.end;
    EXPECT_EQ(r.count, c.count) << c.begin << ".." << c.end;
  }
}
