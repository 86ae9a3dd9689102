/*
 * Tests the double and fixed-point forms of linear resampling, and table interpolation. The
 * helpers prefill the output with -7, so any slot the resampler leaves alone stays visible. The
 * first and last outputs land on the first and last inputs, with even positions between them. The
 * fixed form is checked against the double form within a tolerance tied to the local input step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "oldResample.h"
#include "toolExit.h"

using namespace oldUtility;

namespace {

std::vector<double> resampleDouble(const std::vector<double>& in, int m) {
  // -7 is a sentinel that no case computes.
  std::vector<double> out(static_cast<size_t>(m), -7);
  linearResampleDouble(in.data(), static_cast<int>(in.size()), out.data(), m);
  return out;
}

std::vector<int> resampleFixed(const std::vector<int>& in, int m) {
  std::vector<int> out(static_cast<size_t>(m), -7);
  linearResampleFixed(in.data(), static_cast<int>(in.size()), out.data(), m);
  return out;
}

}  // namespace

TEST(LinearResample, EndsAndInterpolation) {
  // Three outputs from {0, 10} sit at positions 0, 0.5 and 1, giving 0, 5 and 10; two outputs from
  // four inputs keep only the ends.
  EXPECT_EQ(resampleDouble({0, 10}, 3), (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(resampleFixed({0, 10}, 3), (std::vector<int>{0, 5, 10}));
  EXPECT_EQ(resampleDouble({0, 10, 20, 30}, 2), (std::vector<double>{0, 30}));
  // Five outputs from {4, 8} advance by a quarter of the gap, which is 1 per output.
  EXPECT_EQ(resampleFixed({4, 8}, 5), (std::vector<int>{4, 5, 6, 7, 8}));
}

TEST(LinearResample, ShortInputsAndOutputs) {
  // One value is all there is to read.
  EXPECT_EQ(resampleDouble({3.5}, 4), (std::vector<double>{3.5, 3.5, 3.5, 3.5}));
  EXPECT_EQ(resampleFixed({-9}, 4), (std::vector<int>{-9, -9, -9, -9}));
  // No output, one (the last input value wins) and two.
  std::vector<double> none(1, -7);
  // With m = 0 nothing is written, not even past the output pointer, so none[0] keeps -7.
  linearResampleDouble(none.data(), 1, none.data() + 1, 0);
  EXPECT_EQ(none[0], -7);
  EXPECT_EQ(resampleDouble({1, 2, 3}, 1), (std::vector<double>{3}));
  EXPECT_EQ(resampleFixed({1, 2, 3}, 1), (std::vector<int>{3}));
  EXPECT_EQ(resampleDouble({1, 2, 3}, 2), (std::vector<double>{1, 3}));
  EXPECT_EQ(resampleFixed({1, 2, 3}, 2), (std::vector<int>{1, 3}));
  // No input: nothing written.
  EXPECT_EQ(resampleDouble({}, 3), (std::vector<double>{-7, -7, -7}));
  EXPECT_EQ(resampleFixed({}, 3), (std::vector<int>{-7, -7, -7}));
}

TEST(LinearResample, FixedFollowsDoubleWithinOneStep) {
  // The fixed seed makes every trial repeat exactly.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 40; ++trial) {
    int n = 2 + static_cast<int>(rng() % 300);
    int m = 2 + static_cast<int>(rng() % 300);
    std::vector<int> in(static_cast<size_t>(n));
    for (int& x : in) x = static_cast<int>(rng() % 200001) - 100000;
    std::vector<double> asDouble(in.begin(), in.end());
    std::vector<int> fixed = resampleFixed(in, m);
    std::vector<double> exact = resampleDouble(asDouble, m);
    for (int k = 0; k < m; ++k) {
      // i is the input index left of output k, k*(n-1)/(m-1), computed in 64 bits.
      auto i = static_cast<size_t>(static_cast<int64_t>(k) * (n - 1) / std::max(m - 1, 1));
      // Beside the last input there is no next value, so the step is 0 and only the one-unit slack
      // remains.
      double step = i + 1 < in.size() ? std::abs(in[i + 1] - in[i]) : 0;
      // The fixed result may miss by 1/128 of the gap between its two input values, plus one.
      EXPECT_LE(std::abs(fixed[k] - exact[k]), step / 128 + 1) << "n " << n << " m " << m << " k " << k;
    }
  }
}

TEST(LinearResample, SameLengthGivesTheInputWhereThirtyTwoBitsOverflow) {
  std::vector<int> ints(5000);
  for (int i = 0; i < 5000; ++i) ints[i] = i * 37 % 1001 - 500;
  // With equal lengths every output falls on an input, so both forms must return the input
  // exactly.
  EXPECT_EQ(resampleFixed(ints, 5000), ints);
  std::vector<double> doubles(ints.begin(), ints.end());
  EXPECT_EQ(resampleDouble(doubles, 5000), doubles);
}

TEST(LinearResample, ValuesNearTheIntLimits) {
  const int big = 1 << 30;
  std::vector<int> in = {big, -big, INT_MAX, INT_MIN, big - 1};
  std::vector<double> asDouble(in.begin(), in.end());
  for (int m : {9, 17, 5}) {
    std::vector<int> fixed = resampleFixed(in, m);
    std::vector<double> exact = resampleDouble(asDouble, m);
    // Neighbours reach INT_MAX and INT_MIN, so a gap is close to 2^32 and the tolerance is the
    // step rule at that size.
    for (int k = 0; k < m; ++k) EXPECT_LE(std::abs(fixed[k] - exact[k]), 4294967296.0 / 128 + 1) << m << " " << k;
  }
  EXPECT_EQ(resampleFixed(in, 5), in);
  // Half way between 2^30 and -2^30.
  EXPECT_EQ(resampleFixed({big, -big}, 3), (std::vector<int>{big, 0, -big}));
}

TEST(TableInterpolate, RowsAndEdges) {
  // The table holds 10, 20 and 30 at x = 0, 1 and 2 for start 0 and step 1. An x below the start
  // clamps to 10, and an x at or past the last point gives 30.
  const double table[] = {10, 20, 30};
  struct Case {
    double x, xEnd, expected;
  } cases[] = {
      {0.25, 2, 12.5}, {-1, 2, 10}, {2, 2, 30}, {0, 2, 10}, {1.5, 2, 25},
      {5, 10, 30},  // xEnd beyond the table
      {std::nextafter(2.0, 0.0), 2, 30},
  };
  // EXPECT_NEAR allows for rounding in the interpolation arithmetic.
  for (const Case& c : cases) EXPECT_NEAR(tableInterpolate(table, 3, c.x, 0, c.xEnd, 1), c.expected, 1e-12) << c.x;

  // Just below xEnd the cell rounds up to the last value.
  const double quarters[] = {1, 2, 3, 4};
  EXPECT_EQ(tableInterpolate(quarters, 4, 0.9999999999999999, 0, 1.0, 1.0 / 3), 4);
  // A NaN position also gives the last value.
  EXPECT_EQ(tableInterpolate(quarters, 4, std::nan(""), 0, 1.0, 1.0 / 3), 4);
}

TEST(TableInterpolateDeathTest, NoTableOrNoStepIsFatal) {
  const double table[] = {1};
  struct Case {
    int n;
    double step;
    const char* text;
  } cases[] = {{0, 1, "n=0, step=1"}, {1, 0, "n=1, step=0"}, {1, -2, "n=1, step=-2"}, {-3, 1, "n=-3, step=1"}};
  for (const Case& c : cases) {
    ToolExit e = toolExitOf([&] { tableInterpolate(table, c.n, 0.5, 0, 1, c.step); });
    EXPECT_TRUE(isToolFatalLine(e.out, std::string("Error in tableInterpolate: ") + c.text)) << e.out;
  }
}
