/*
 * Median helpers over float values, both built on nth_element over a copy: a running median filter
 * and the median of the non-zero entries.
 */
#include <algorithm>
#include <vector>

#include "pitch.h"

namespace {

// Median of the values, reordered in place: the middle one, or the float mean of the two middle.
float medianOf(std::vector<float>& values) {
  const size_t n = values.size();
  const size_t upper = n / 2;
  std::nth_element(values.begin(), values.begin() + upper, values.end());
  if (n % 2 != 0) return values[upper];
  // After nth_element, every value before upper is at most values[upper], so the lower middle
  // value is the largest of them.
  const float lower = *std::max_element(values.begin(), values.begin() + upper);
  return (lower + values[upper]) / 2;
}

}  // namespace

void medianFilter(float* v, int n, int order) {
  if (order < 1) return;
  const int h = order / 2;
  // A signal too short for one full window is left unchanged; for example, order 5 gives h = 2 and
  // needs n of at least 5.
  if (n - h - 1 < h) return;
  // Windows read this unfiltered copy, so values already filtered never feed later windows.
  const std::vector<float> original(v, v + n);
  std::vector<float> window(order);
  for (int i = h; i <= n - h - 1; ++i) {
    std::copy(original.begin() + (i - h), original.begin() + (i - h + order), window.begin());
    v[i] = medianOf(window);
  }
}

float nonZeroMedian(const float* v, int n) {
  std::vector<float> values;
  for (int i = 0; i < n; ++i) {
    if (v[i] != 0) values.push_back(v[i]);
  }
  if (values.empty()) return 0;
  return medianOf(values);
}
