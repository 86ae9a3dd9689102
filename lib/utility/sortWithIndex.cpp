/*
 * Sorts float vectors with indexedQuickSort, carrying the positions along.
 */
#include "sortWithIndex.h"

#include "fatalError.h"
#include "indexedQuickSort.h"

void floatQuickSortWithIndex(std::vector<float>& values, int first, int last, std::vector<int>& indexes) {
  indexedQuickSort(values.data(), first, last, indexes.data());
}

void floatVecSortWithIndex(const std::vector<float>& source, std::vector<float>& values,
                           std::vector<int>& indexes) {
  size_t n = source.size();
  if (values.empty()) values.assign(source.begin(), source.end());
  if (indexes.empty()) {
    indexes.resize(n);
    for (size_t i = 0; i < n; ++i) indexes[i] = static_cast<int>(i);
  }
  // A non-empty values list is sorted as given, not refilled from source. Longer lists are
  // allowed, and only their first n entries are sorted. Source {3, 1, 2} gives values {1, 2, 3}
  // and indexes {1, 2, 0}.
  if (values.size() < n || indexes.size() < n) {
    fatalErrorf("floatVecSortWithIndex: %zu values and %zu indexes for %zu source values",
                values.size(), indexes.size(), n);
  }
  if (n > 0) floatQuickSortWithIndex(values, 0, static_cast<int>(n) - 1, indexes);
}
