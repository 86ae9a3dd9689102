/*
 * Sorts ints while carrying their original positions along, handing the sort to indexedQuickSort.
 */
#include "intSortWithIndex.h"

#include "indexedQuickSort.h"

void quickSortWithIndex(int* values, int left, int right, int* index) {
  indexedQuickSort(values, left, right, index);
}

void sortWithIndex(const int* values, int n, int* sorted, int* index) {
  for (int i = 0; i < n; ++i) {
    sorted[i] = values[i];
    index[i] = i;
  }
  // A single value needs no sort.
  if (n > 1) quickSortWithIndex(sorted, 0, n - 1, index);
}
