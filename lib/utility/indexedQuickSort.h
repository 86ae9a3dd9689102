#pragma once
#include <utility>

// Quicksort of values[first..last] with the first element as pivot and a Hoare partition,
// applying every exchange to indexes as well. Not stable: the order of ties follows the
// partition steps, which callers can observe through the indexes.
template <typename T>
void indexedQuickSort(T* values, int first, int last, int* indexes) {
  // The parts are disjoint, so recursing into the smaller one and looping on the larger gives
  // the same result as the plain recursion while keeping the depth logarithmic.
  while (first < last) {
    T p = values[first];
    int i = first;
    int j = last + 1;
    for (;;) {
      ++i;
      while (values[i] < p && i < last) ++i;
      --j;
      while (values[j] > p && j > first) --j;
      if (i >= j) break;
      std::swap(values[i], values[j]);
      std::swap(indexes[i], indexes[j]);
    }
    std::swap(values[first], values[j]);
    std::swap(indexes[first], indexes[j]);
    if (j - first < last - j) {
      indexedQuickSort(values, first, j - 1, indexes);
      first = j + 1;
    } else {
      indexedQuickSort(values, j + 1, last, indexes);
      last = j - 1;
    }
  }
}
