#include "intVec.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace epdpitch {

int intVecMin(const int* v, int n) { return n <= 0 ? 0 : *std::min_element(v, v + n); }

// Selection by nth_element: repeated partitions around the first element would be quadratic on
// frames of equal values, and digital silence is common.
int intVecMedian(int* v, int n) {
  if (n <= 0) return 0;
  const int k = (n - 1) / 2;
  std::nth_element(v, v + k, v + n);
  if (n % 2 != 0) return v[k];
  const int64_t upper = *std::min_element(v + k + 1, v + n);
  return static_cast<int>((v[k] + upper) / 2);
}

void intVecPartition(int* v, int start, int end, int* pos) {
  const int pivot = v[start];
  int last = start;
  for (int j = start + 1; j <= end; ++j) {
    if (v[j] < pivot) std::swap(v[++last], v[j]);
  }
  std::swap(v[start], v[last]);
  *pos = last;
}

}  // namespace epdpitch
