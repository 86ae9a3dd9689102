/*
 * Tests the vector and matrix helpers: allocation, int and double conversion, hole removal, zero
 * filling, printing, arithmetic, minimum search, distances with and without a bound, partition and
 * median. Fatal paths run inside toolExitOf and are checked on stdout and the log, whose copy ends
 * in CR LF. The unknown-method exit of the distance functions writes no log. The median cases fix
 * the exact order the selection leaves in the array.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "oldVectors.h"
#include "testSupport.h"
#include "toolExit.h"

using namespace oldUtility;
using testsupport::StdoutCapture;

TEST(MatrixCreate, ZeroFilledRows) {
  // Zero rows give a null pointer.
  EXPECT_EQ(matrixCreate(0, 0, 8), nullptr);
  void** m = matrixCreate(3, 4, sizeof(double));
  ASSERT_NE(m, nullptr);
  for (int r = 0; r < 3; ++r) {
    auto* row = static_cast<double*>(m[r]);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(row[c], 0.0);
    row[3] = 1.0;  // each row holds its own four values
    // Each row is its own allocation, freed before the row array.
    free(m[r]);
  }
  free(m);
}

TEST(MatrixCreateDeathTest, NegativeCountsAndImpossibleSizesAreFatal) {
  // A negative row count, column count or element size is fatal.
  std::vector<std::vector<int>> cases = {{-1, 4, 8}, {2, -1, 8}, {2, 2, -8}};
#ifndef __SANITIZE_ADDRESS__
  // The row size overflows 64 bits when multiplied out; calloc refuses it.
  cases.push_back({1, INT_MAX, INT_MAX});
  // 2^30 * 2^30 gives a row of 2^60 bytes, which fits 64 bits, but calloc cannot supply it.
  cases.push_back({1, 1 << 30, 1 << 30});
#endif
  for (const std::vector<int>& c : cases) {
    ToolExit e = toolExitOf([&c] { matrixCreate(c[0], c[1], c[2]); });
    EXPECT_EQ(e.out, "Error in matrixCreate!\n") << c[0] << " " << c[1] << " " << c[2];
    EXPECT_EQ(e.log, "Error in matrixCreate!\r\n");
  }
}

TEST(VecConversions, RoundHalfAwayFromZero) {
  const double in[] = {2.5, -2.5, 0.4, -0.5, 1e20, -1e20};
  int out[6];
  doubleVec2intVec(in, 6, out);
  // Halves round away from zero (2.5 to 3, -0.5 to -1), and 1e20 and -1e20 saturate at the int
  // limits.
  EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{3, -3, 0, -1, INT_MAX, INT_MIN}));
  const int ints[] = {INT_MIN, 0, INT_MAX};
  double back[3];
  intVec2doubleVec(ints, 3, back);
  EXPECT_EQ(std::vector<double>(back, back + 3), (std::vector<double>{-2147483648.0, 0.0, 2147483647.0}));
}

TEST(VecRemoveHoles, KeptValuesMoveToTheFrontInOrder) {
  struct Case {
    std::vector<double> in, expected;
  } cases[] = {
      {{1, -1, -1, 2, -1, 3}, {1, 2, 3, -1, -1, -1}},
      {{-1, -1}, {-1, -1}},
      {{4, 5}, {4, 5}},
      {{-1, -1.5, -0.999, -1}, {-1.5, -0.999, -1, -1}},
      {{}, {}},
  };
  for (Case& c : cases) {
    vecRemoveHoles(c.in.data(), static_cast<int>(c.in.size()));
    EXPECT_EQ(c.in, c.expected);
  }
}

TEST(VecFillZeros, ZerosTakeTheValueBefore) {
  std::vector<double> v = {5, 0, 0, 7, 0};
  vecFillZeros(v.data(), 5);
  // Each zero takes the last value before it, so the trailing zero becomes 7.
  EXPECT_EQ(v, (std::vector<double>{5, 5, 5, 7, 7}));
  std::vector<double> zero = {0};
  vecFillZeros(zero.data(), 0);
  // A count of zero or less reads nothing, even through a null pointer.
  vecFillZeros(static_cast<double*>(nullptr), -1);
  EXPECT_EQ(zero[0], 0.0);
}

TEST(VecFillZerosDeathTest, AZeroFirstValueIsFatal) {
  ToolExit e = toolExitOf([] {
    // A leading zero has no earlier value to take.
    double v[] = {0, 1};
    vecFillZeros(v, 2);
  });
  EXPECT_EQ(e.out, "Wrong vector format (line 416 of file ../../../utility/utility)\n");
  EXPECT_EQ(e.log, "Wrong vector format (line 416 of file ../../../utility/utility)\r\n");
}

TEST(VecPrint, StreamDefaultSpellings) {
  const double v[] = {1, 2.5, 1e10, 1.0 / 3, -0.0, INFINITY, -INFINITY, NAN, 123456789, 1e-5};
  StdoutCapture out;
  // Each value is followed by a space, after the name and " = ", in default stream formatting (six
  // significant digits); an empty vector prints only the name.
  vecPrint(v, 10, "newPitch");
  vecPrint(v, 0, "empty");
  EXPECT_EQ(out.finish(), "newPitch = 1 2.5 1e+10 0.333333 -0 inf -inf nan 1.23457e+08 1e-05 \nempty = \n");
}

TEST(VecArithmetic, SubtractAndMean) {
  double a[] = {5, 7, 9};
  const double b[] = {1, 2, 3};
  double out[3];
  vecSubtract(a, b, 3, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{4, 5, 6}));
  // The output may be the input itself; the subtraction works in place.
  vecSubtractScalar(a, 2.0, 3, a);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{3, 5, 7}));
  EXPECT_EQ(vecMean(a, 3), 5.0);
  EXPECT_EQ(vecMean(a, 0), 0.0);
  // A count of zero or less returns 0 without reading.
  EXPECT_EQ(vecMean(static_cast<double*>(nullptr), -2), 0.0);
}

TEST(VecMinIndex, FirstOfEqualMinima) {
  const double v[] = {3, 1, 2, 1};
  int index = 99;
  // Equal minima keep the first index (1, not 3). An empty vector returns 1e10 with index -1.
  EXPECT_EQ(vecMinIndex(v, 4, index), 1.0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(vecMinIndex(v, 0, index), 1e10);
  EXPECT_EQ(index, -1);
}

TEST(VecDistance, BothMethodsAndTheBound) {
  const double a[] = {1, 2, 3};
  const double b[] = {2, 4, 0};
  // Method 1 sums absolute differences (1 + 2 + 3 = 6), and method 2 sums squares (1 + 4 + 9 =
  // 14).
  EXPECT_EQ(vecDistance(a, b, 3, 1), 6.0);
  EXPECT_EQ(vecDistance(a, b, 3, 2), 14.0);
  EXPECT_EQ(vecDistance(a, b, 0, 2), 0.0);
  // A total equal to the bound still passes; only a larger one gives 1e10.
  EXPECT_EQ(vecDistanceBounded(a, b, 3, 2, 14.0), 14.0);
  EXPECT_EQ(vecDistanceBounded(a, b, 3, 2, 13.9), 1e10);
  EXPECT_EQ(vecDistanceBounded(a, b, 3, 1, 2.5), 1e10);  // passed after two values
}

TEST(VecDistanceDeathTest, AnUnknownMethodEndsWithoutLog) {
  const double a[] = {1};
  for (int method : {0, 3}) {
    ToolExit e = toolExitOf([&] { vecDistance(a, a, 1, method); });
    EXPECT_EQ(e.out, "Unknown method!\n");
    EXPECT_FALSE(e.logged);
    e = toolExitOf([&] { vecDistanceBounded(a, a, 1, method, 5.0); });
    EXPECT_EQ(e.out, "Unknown method!\n");
    EXPECT_FALSE(e.logged);
  }
}

TEST(VecPartition, AroundTheFirstValue) {
  std::vector<double> v = {9, 3, 5, 1, 4};
  int pivot = -1;
  // v[0] lies before the range and stays 9. pivot reports where the first value of the range, 3,
  // lands.
  vecPartition(v.data(), 1, 4, pivot);  // around 3: only 1 is smaller
  EXPECT_EQ(pivot, 2);
  EXPECT_EQ(v, (std::vector<double>{9, 1, 3, 5, 4}));
}

// The order that the selection leaves in v, traced by hand.
TEST(VecMedian, ValuesAndTheOrderLeftBehind) {
  struct Case {
    std::vector<double> in;
    double median;
    std::vector<double> after;
  } cases[] = {
      {{3, 1, 2}, 2, {1, 2, 3}},
      {{4, 1, 3, 2}, 2.5, {1, 2, 3, 4}},
      {{3, 5, 1, 4, 2}, 3, {2, 1, 3, 4, 5}},
      {{6, 1, 5, 2, 4, 3}, 3.5, {2, 1, 3, 5, 4, 6}},
      {{9, 7, 8, 6}, 7.5, {6, 7, 8, 9}},
      {{5, 5, 5}, 5, {5, 5, 5}},
      {{2, 1}, 1.5, {1, 2}},
      {{1, 2}, 1.5, {1, 2}},
      {{7}, 7, {7}},
      {{2, 2, 1, 1}, 1.5, {1, 1, 2, 2}},
  };
  for (Case& c : cases) {
    std::vector<double> v = c.in;
    EXPECT_EQ(vecMedian(v.data(), static_cast<int>(v.size())), c.median) << testing::PrintToString(c.in);
    EXPECT_EQ(v, c.after) << testing::PrintToString(c.in);
  }
  // A count of zero returns 0 and leaves the value alone.
  double untouched = 4;
  EXPECT_EQ(vecMedian(&untouched, 0), 0.0);
  EXPECT_EQ(untouched, 4);
}

TEST(VecMedian, LongSortedReversedAndConstantInputs) {
  std::vector<double> sorted(1000), reversed(1000), constant(1000, 7.25);
  for (int i = 0; i < 1000; ++i) {
    sorted[i] = i;
    reversed[i] = 999 - i;
  }
  // An even count averages the two middle values, (499 + 500) / 2; the first 999 values have 499
  // in the middle.
  EXPECT_EQ(vecMedian(sorted.data(), 1000), 499.5);
  EXPECT_EQ(vecMedian(reversed.data(), 1000), 499.5);
  EXPECT_EQ(vecMedian(constant.data(), 1000), 7.25);
  EXPECT_EQ(vecMedian(sorted.data(), 999), 499.0);
}
