/*
 * Checks floatVecSortWithIndex, which writes the source values in ascending order into one list
 * and, into a second list, the source position of each value. The order of ties is pinned case by
 * case. Large random inputs and a long descending input are checked only for ascending values and
 * for the indexes forming a permutation.
 */
#include "sortWithIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "fatalMessage.h"

using testsupport::fatalMessage;

// Ties do not keep source order: three 2s come back with indexes 2, 0, 1.
TEST(SortWithIndex, TiesFollowThePartitionSteps) {
  struct Case {
    std::vector<float> source, values;
    std::vector<int> indexes;
  } cases[] = {
      {{3, 1, 2}, {1, 2, 3}, {1, 2, 0}},
      {{2, 2, 2}, {2, 2, 2}, {2, 0, 1}},
      {{1, 1}, {1, 1}, {1, 0}},
      {{2, 1, 2, 1}, {1, 1, 2, 2}, {1, 3, 0, 2}},
      {{5}, {5}, {0}},
  };
  for (const Case& c : cases) {
    std::vector<float> values;
    std::vector<int> indexes;
    floatVecSortWithIndex(c.source, values, indexes);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(indexes, c.indexes);
  }
}

// The output may be the source itself; with an empty source both lists stay as given; and an index
// list that already holds labels of the right length is reordered along with the values, so labels
// 10,20 become 20,10.
TEST(SortWithIndex, GivenListsAreSortedAsTheyStand) {
  std::vector<float> values = {3, 1, 2};
  std::vector<int> indexes;
  floatVecSortWithIndex(values, values, indexes);
  EXPECT_EQ(values, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(indexes, (std::vector<int>{1, 2, 0}));

  std::vector<float> kept = {7, 8};
  std::vector<int> keptIndexes = {4};
  floatVecSortWithIndex({}, kept, keptIndexes);
  EXPECT_EQ(kept, (std::vector<float>{7, 8}));
  EXPECT_EQ(keptIndexes, (std::vector<int>{4}));

  std::vector<float> carried = {2, 1};
  std::vector<int> labels = {10, 20};
  floatVecSortWithIndex({2, 1}, carried, labels);
  EXPECT_EQ(labels, (std::vector<int>{20, 10}));
}

// A companion list that holds entries but fewer than the source ends the run.
TEST(SortWithIndex, ShortCompanionListsAreFatal) {
  std::vector<float> values = {1};
  std::vector<int> indexes;
  EXPECT_NE(fatalMessage([&] { floatVecSortWithIndex({3, 2, 1}, values, indexes); }), "");
  std::vector<float> none;
  std::vector<int> oneIndex = {0};
  EXPECT_NE(fatalMessage([&] { floatVecSortWithIndex({3, 2}, none, oneIndex); }), "");
}

TEST(SortWithIndex, ManyTiesGiveAscendingValuesAndAPermutation) {
  std::mt19937 rng(5);
  std::vector<float> source(10000);
  // Values come from 50 steps of 0.25 starting at -3, so 10000 entries hold many ties.
  for (float& v : source) v = static_cast<float>(rng() % 50) * 0.25f - 3;
  std::vector<float> values;
  std::vector<int> indexes;
  floatVecSortWithIndex(source, values, indexes);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  // Each sorted value must equal the source value at its reported index.
  for (size_t k = 0; k < values.size(); ++k) ASSERT_EQ(values[k], source[indexes[k]]) << k;
  std::vector<int> sorted = indexes;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> identity(source.size());
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_EQ(sorted, identity);
}

// 100000 values in strictly descending order must sort without ending the run, the last source
// position coming first.
TEST(SortWithIndex, LongDescendingRunDoesNotExhaustTheStack) {
  std::vector<float> source(100000);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(source.size() - i);
  std::vector<float> values;
  std::vector<int> indexes;
  floatVecSortWithIndex(source, values, indexes);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_EQ(indexes.front(), 99999);
  EXPECT_EQ(indexes.back(), 0);
}
