/*
 * Checks arithmetic helpers directly. roundedDivide must round halves away from zero, including
 * the extremes of int, and must end the tool on a zero divisor. logGaussian must return the log of
 * the normal density and must end the tool on a variance that is zero, negative or NaN. The
 * integer, double and float comparators must order extreme values correctly under qsort. Fatal
 * paths run through toolExitOf, which yields the printed line and its log copy.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "oldArithmetic.h"
#include "toolExit.h"

using namespace oldUtility;

TEST(RoundedDivide, HalfAwayFromZeroWithoutOverflow) {
  struct Case {
    int a, b, expected;
  } cases[] = {
      {7, 2, 4},       {-7, 2, -4},          {5, 10, 1},        {INT_MAX, 2, 1073741824}, {-7, -2, 3},
      {7, -2, -3},     {0, 3, 0},            {INT_MIN, -1, INT_MAX}, {INT_MIN, 1, INT_MIN}, {INT_MAX, INT_MAX, 1},
      {INT_MIN, 2, -1073741824}, {4, 3, 1},  {-4, 3, -1},
  };
  // Worked cases: 7/2 = 3.5 gives 4, -7/2 gives -4, 5/10 = 0.5 gives 1, and 4/3 gives 1. INT_MIN /
  // -1 cannot be represented and must come back as INT_MAX.
  for (const Case& c : cases) EXPECT_EQ(roundedDivide(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(RoundedDivideDeathTest, ADivisorOfZeroIsFatal) {
  ToolExit e = toolExitOf([] { roundedDivide(1, 0); });
  EXPECT_TRUE(isToolFatalLine(e.out, "Division by zero in roundedDivide")) << e.out;
  // The log copy is the printed line with its final newline replaced by a carriage return and
  // newline.
  EXPECT_EQ(e.log, e.out.substr(0, e.out.size() - 1) + "\r\n");
}

TEST(LogGaussian, NaturalLogOfTheDensity) {
  // -0.91893853... is -ln(2π)/2, the log density of a standard normal at its mean.
  EXPECT_NEAR(logGaussian(0, 0, 1), -0.918938533204675, 1e-15);
  // With x = 3, mean 1 and variance 4, the squared distance over the variance is 4/4 = 1. The
  // expected value is therefore -(1 + ln 2π + ln 4)/2.
  EXPECT_NEAR(logGaussian(3, 1, 4), (-4.0 / 4 - std::log(2 * M_PI) - std::log(4.0)) / 2, 1e-14);
}

TEST(LogGaussianDeathTest, AVarianceNotAboveZeroIsFatal) {
  struct Case {
    double variance;
    const char* text;
  } cases[] = {{0.0, "variance=0"}, {-1.0, "variance=-1"}, {std::nan(""), "variance=nan"}};
  for (const Case& c : cases) {
    ToolExit e = toolExitOf([&c] { logGaussian(0, 0, c.variance); });
    EXPECT_TRUE(isToolFatalLine(e.out, std::string("Error in logGaussian: ") + c.text)) << e.out;
  }
}

TEST(Comparators, OrderExtremesThroughQsort) {
  std::vector<int> ints = {INT_MAX, -1, INT_MIN, 0, INT_MAX};
  // Sorting INT_MIN beside INT_MAX checks that the comparator's result keeps its sign at the
  // extremes.
  qsort(ints.data(), ints.size(), sizeof(int), compareInt);
  EXPECT_EQ(ints, (std::vector<int>{INT_MIN, -1, 0, INT_MAX, INT_MAX}));
  int a = INT_MAX, b = -1;
  // The results must be exactly 1, -1 and 0, not just of the right sign.
  EXPECT_EQ(compareInt(&a, &b), 1);
  EXPECT_EQ(compareInt(&b, &a), -1);
  EXPECT_EQ(compareInt(&a, &a), 0);

  std::vector<double> doubles = {1e300, -0.5, -1e300, 0.25};
  qsort(doubles.data(), doubles.size(), sizeof(double), compareDouble);
  EXPECT_EQ(doubles, (std::vector<double>{-1e300, -0.5, 0.25, 1e300}));
  std::vector<float> floats = {3.5f, -2.0f, 1e30f};
  qsort(floats.data(), floats.size(), sizeof(float), compareFloat);
  EXPECT_EQ(floats, (std::vector<float>{-2.0f, 3.5f, 1e30f}));
}
