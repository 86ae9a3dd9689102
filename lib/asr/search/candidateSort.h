#pragma once
// The search's quicksort, best score first. Its tie order decides which of equally scored
// candidates survive the beam, so it is kept exactly: the first entry of a range is the pivot,
// entries equal to the pivot stop both scans, and after a swap both indexes step on.
#include <utility>

// Sorts list[first..last] by the member score, highest first. Recursing into the smaller part
// and looping on the larger keeps the depth logarithmic; the permutation is the same.
template <class Entry>
void candidateSort(Entry* list, int first, int last) {
  while (first < last) {
    const float pivot = list[first].score;
    int i = first + 1;
    int j = last;
    for (;;) {
      while (list[i].score > pivot && i < last) ++i;
      while (list[j].score < pivot && j > first) --j;
      if (i >= j) break;
      std::swap(list[i], list[j]);
      ++i;
      --j;
    }
    std::swap(list[first], list[j]);
    if (j - first < last - j) {
      candidateSort(list, first, j - 1);
      first = j + 1;
    } else {
      candidateSort(list, j + 1, last);
      last = j - 1;
    }
  }
}
