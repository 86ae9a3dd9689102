/*
 * Checks the vector helpers: extremes with their first index, results on empty input, and
 * compaction of nonzero values. It also checks integer pair sums, which must not overflow 32 bits
 * and which add in index order in float.
 */
#include "vecUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(VecUtil, ExtremesWithFirstOccurrence) {
  struct Case {
    std::vector<float> v;
    float max;
    int maxIndex;
    float min;
    int minIndex;
    float absMax;
  };
  // Ties keep the earliest index, as 5 at index 1 in 3, 5, 5. vecAbsMax returns the magnitude, 9
  // for -9.
  const Case cases[] = {
      {{3, 5, 5}, 5, 1, 3, 0, 5},
      {{-2, -9, 1, -9}, 1, 2, -9, 1, 9},
      {{-7}, -7, 0, -7, 0, 7},
      {{0.5f, 0.25f, 0.5f, 0.25f}, 0.5f, 0, 0.25f, 1, 0.5f},
  };
  for (const auto& c : cases) {
    int n = static_cast<int>(c.v.size());
    int index = -1;
    EXPECT_EQ(vecMaxIndex(c.v.data(), n, &index), c.max);
    EXPECT_EQ(index, c.maxIndex);
    EXPECT_EQ(vecMinIndex(c.v.data(), n, &index), c.min);
    EXPECT_EQ(index, c.minIndex);
    EXPECT_EQ(vecMax(c.v.data(), n), c.max);
    EXPECT_EQ(vecAbsMax(c.v.data(), n), c.absMax);
  }
}

TEST(VecUtil, EmptyInputReadsNothing) {
  // With n of 0 or less nothing is read, so nullptr is passed. Each result is 0, and an index
  // output is set to 0.
  int index = -1;
  EXPECT_EQ(vecMaxIndex(nullptr, 0, &index), 0.0f);
  EXPECT_EQ(index, 0);
  index = -1;
  EXPECT_EQ(vecMinIndex(nullptr, -2, &index), 0.0f);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(vecMax(static_cast<const float*>(nullptr), 0), 0.0f);
  EXPECT_EQ(vecMax(static_cast<const int*>(nullptr), -1), 0);
  EXPECT_EQ(vecAbsMax(nullptr, 0), 0.0f);
  EXPECT_EQ(vecCompactNonZero(static_cast<float*>(nullptr), 0), 0);
  EXPECT_EQ(vecCompactNonZero(static_cast<int*>(nullptr), 0), 0);
  EXPECT_EQ(intVecDot(nullptr, nullptr, 0), 0);
  EXPECT_EQ(amdfSum(nullptr, nullptr, 0), 0.0f);
  EXPECT_EQ(acfSum(nullptr, nullptr, 0), 0.0f);
}

TEST(VecUtil, IntMax) {
  const int v[] = {-5, 12, 12, 3};
  EXPECT_EQ(vecMax(v, 4), 12);
  EXPECT_EQ(vecMax(v, 1), -5);
}

TEST(VecUtil, CompactNonZeroKeepsOrder) {
  // Nonzero values move to the front in order, the tail is zero-filled and the count is returned.
  std::vector<float> f{0, 2, 0, 3};
  EXPECT_EQ(vecCompactNonZero(f.data(), 4), 2);
  EXPECT_EQ(f, (std::vector<float>{2, 3, 0, 0}));
  std::vector<int> i{7, 0, 0, -1, 0, 4};
  EXPECT_EQ(vecCompactNonZero(i.data(), 6), 3);
  EXPECT_EQ(i, (std::vector<int>{7, -1, 4, 0, 0, 0}));
  std::vector<int> zeros{0, 0};
  EXPECT_EQ(vecCompactNonZero(zeros.data(), 2), 0);
  EXPECT_EQ(zeros, (std::vector<int>{0, 0}));
}

TEST(VecUtil, SumsOfPairs) {
  const int a[] = {1, -2, 3};
  const int b[] = {4, 5, -6};
  // intVecDot sums a * b, amdfSum sums |a - b| and acfSum sums a * b, the last two in float: 3 + 7
  // + 9 and 4 - 10 - 18.
  EXPECT_EQ(intVecDot(a, b, 3), 4 - 10 - 18);
  EXPECT_EQ(amdfSum(a, b, 3), 3.0f + 7.0f + 9.0f);
  EXPECT_EQ(acfSum(a, b, 3), -24.0f);
  // Products and sums past 32 bits.
  const int big[] = {INT_MAX, INT_MIN, 40000};
  EXPECT_EQ(intVecDot(big, big, 3), 2LL * INT_MAX * INT_MAX + 2 * static_cast<int64_t>(INT_MAX) + 1 +
                                        1600000000LL);
  const int c[] = {40000, 40000};
  EXPECT_EQ(acfSum(c, c, 2), 3.2e9f);
  const int d[] = {-40000, INT_MIN};
  EXPECT_EQ(amdfSum(c, d, 1), 80000.0f);
  EXPECT_EQ(amdfSum(big, d, 2), static_cast<float>(INT_MAX + 40000LL) + 0.0f);
}

TEST(VecUtil, FloatSumsAddInIndexOrder) {
  // 2^24 + 1 + 1: adding in order loses both ones; a wider sum would keep them.
  const int a[] = {4096, 1, 1};
  const int b[] = {4096, 1, 1};
  EXPECT_EQ(acfSum(a, b, 3), 16777216.0f);
  const int z[] = {0, 0, 0};
  const int e[] = {16777216, 1, 1};
  EXPECT_EQ(amdfSum(e, z, 3), 16777216.0f);
}

}  // namespace
