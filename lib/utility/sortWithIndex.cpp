#include "sortWithIndex.h"

#include <utility>

#include "fatalError.h"

namespace {

// One Hoare partition step around values[first]; returns the pivot's final place.
int partition(std::vector<float>& v, int first, int last, std::vector<int>& ix) {
  float p = v[first];
  int i = first;
  int j = last + 1;
  for (;;) {
    ++i;
    while (v[i] < p && i < last) ++i;
    --j;
    while (v[j] > p && j > first) --j;
    if (i >= j) break;
    std::swap(v[i], v[j]);
    std::swap(ix[i], ix[j]);
  }
  std::swap(v[first], v[j]);
  std::swap(ix[first], ix[j]);
  return j;
}

}  // namespace

void floatQuickSortWithIndex(std::vector<float>& values, int first, int last, std::vector<int>& indexes) {
  // The parts are disjoint, so recursing into the smaller one and looping on the larger gives
  // the same result as the plain recursion while keeping the depth logarithmic.
  while (first < last) {
    int j = partition(values, first, last, indexes);
    if (j - first < last - j) {
      floatQuickSortWithIndex(values, first, j - 1, indexes);
      first = j + 1;
    } else {
      floatQuickSortWithIndex(values, j + 1, last, indexes);
      last = j - 1;
    }
  }
}

void floatVecSortWithIndex(const std::vector<float>& source, std::vector<float>& values,
                           std::vector<int>& indexes) {
  size_t n = source.size();
  if (values.empty()) values.assign(source.begin(), source.end());
  if (indexes.empty()) {
    indexes.resize(n);
    for (size_t i = 0; i < n; ++i) indexes[i] = static_cast<int>(i);
  }
  if (values.size() < n || indexes.size() < n) {
    fatalErrorf("floatVecSortWithIndex: %zu values and %zu indexes for %zu source values",
                values.size(), indexes.size(), n);
  }
  if (n > 0) floatQuickSortWithIndex(values, 0, static_cast<int>(n) - 1, indexes);
}
