#pragma once
// The search's quicksort transcribed plainly, recursing into both parts, for comparison with the
// product's sort.
#include <utility>
#include <vector>

namespace testsupport {

template <class T, class ScoreOf>
void literalSort(std::vector<T>& list, int first, int last, ScoreOf scoreOf) {
  if (first >= last) return;
  float pivot = scoreOf(list[static_cast<size_t>(first)]);
  int i = first + 1;
  int j = last;
  while (true) {
    while (scoreOf(list[static_cast<size_t>(i)]) > pivot && i < last) i++;
    while (scoreOf(list[static_cast<size_t>(j)]) < pivot && j > first) j--;
    if (i < j) {
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
      i++;
      j--;
    } else {
      break;
    }
  }
  std::swap(list[static_cast<size_t>(first)], list[static_cast<size_t>(j)]);
  literalSort(list, first, j - 1, scoreOf);
  literalSort(list, j + 1, last, scoreOf);
}

}  // namespace testsupport
