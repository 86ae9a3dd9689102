/*
 * Tests sortWithIndex, which writes the values in ascending order together with, for each output
 * slot, the input position the value came from, and quickSortWithIndex on a subrange. sortCopy
 * prefills both outputs with -99 so that any slot left unwritten shows up. expectSortedWithIndex
 * checks four things: the input is untouched, the output is ascending, each index points back at
 * its value, and the indices form a permutation of 0..n-1. The exact index orders pinned for ties
 * follow the exchanges the sort makes, not the input order.
 */
#include "intSortWithIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "signalGenerators.h"

namespace {

struct Sorted {
  std::vector<int> values, index;
};

Sorted sortCopy(const std::vector<int>& values) {
  int n = static_cast<int>(values.size());
  // -99 marks slots the sort never wrote; with n = 0 both vectors stay empty.
  Sorted s{std::vector<int>(n, -99), std::vector<int>(n, -99)};
  sortWithIndex(values.data(), n, s.values.data(), s.index.data());
  return s;
}

void expectSortedWithIndex(const std::vector<int>& values) {
  std::vector<int> before = values;
  Sorted s = sortCopy(values);
  EXPECT_EQ(values, before);
  EXPECT_TRUE(std::is_sorted(s.values.begin(), s.values.end()));
  // ASSERT stops at the first wrong slot and streams its position k.
  for (size_t k = 0; k < values.size(); ++k) ASSERT_EQ(values[s.index[k]], s.values[k]) << k;
  std::vector<int> order = s.index;
  // Sorting the index list and comparing it to 0..n-1 rejects duplicated or skipped input
  // positions.
  std::sort(order.begin(), order.end());
  std::vector<int> all(values.size());
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(order, all);
}

TEST(SortWithIndex, SmallInputs) {
  Sorted none = sortCopy({});
  EXPECT_TRUE(none.values.empty());
  Sorted one = sortCopy({42});
  EXPECT_EQ(one.values, std::vector<int>{42});
  EXPECT_EQ(one.index, std::vector<int>{0});
  Sorted two = sortCopy({9, -4});
  EXPECT_EQ(two.values, (std::vector<int>{-4, 9}));
  EXPECT_EQ(two.index, (std::vector<int>{1, 0}));
  Sorted equal = sortCopy({5, 5});
  EXPECT_EQ(equal.values, (std::vector<int>{5, 5}));
  // Equal values come out as {1, 0}, so ties are not kept in input order.
  EXPECT_EQ(equal.index, (std::vector<int>{1, 0}));
}

TEST(SortWithIndex, TiesFollowTheExchanges) {
  Sorted s = sortCopy({3, 1, 3, 2, 3});
  EXPECT_EQ(s.values, (std::vector<int>{1, 2, 3, 3, 3}));
  EXPECT_EQ(s.index, (std::vector<int>{1, 3, 4, 0, 2}));
}

TEST(SortWithIndex, RandomValuesWithManyTies) {
  testsupport::NoiseSource noise(3);
  for (int n : {3, 10, 257, 5000}) {
    std::vector<int> values(n);
    // noise % 7 - 3 gives only -3..3, so nearly every value repeats.
    for (int& v : values) v = static_cast<int>(noise.next() % 7) - 3;
    expectSortedWithIndex(values);
  }
}

TEST(SortWithIndex, LongOrderedInputsKeepTheStackShallow) {
  // Quadratic time with the first element as pivot, but the depth stays small.
  std::vector<int> descending(100000), constant(100000, 8);
  for (int i = 0; i < 100000; ++i) descending[i] = 100000 - i;
  expectSortedWithIndex(descending);
  expectSortedWithIndex(constant);
}

TEST(SortWithIndex, QuickSortOfASubrange) {
  std::vector<int> values{9, 4, 3, 8, 0};
  std::vector<int> index{0, 1, 2, 3, 4};
  // The bounds 1 and 3 are inclusive: {4, 3, 8} becomes {3, 4, 8}, the index entries move with
  // their values, and positions 0 and 4 stay untouched.
  quickSortWithIndex(values.data(), 1, 3, index.data());
  EXPECT_EQ(values, (std::vector<int>{9, 3, 4, 8, 0}));
  EXPECT_EQ(index, (std::vector<int>{0, 2, 1, 3, 4}));
}

}  // namespace
