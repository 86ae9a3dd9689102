/*
 * Shared templates serve the float and int overloads, and the exported functions are thin wrappers
 * over them. The dot, AMDF and ACF sums form each difference or product in 64 bits so int inputs
 * cannot overflow before accumulation.
 */
#include "vecUtil.h"

#include <cmath>

namespace {

template <typename T>
T maxOf(const T* vec, int n) {
  if (n <= 0) return 0;
  T best = vec[0];
  for (int i = 1; i < n; ++i) {
    // Strict > keeps the first of equal maxima; a NaN at vec[0] is never replaced, since no
    // comparison with it is true.
    if (vec[i] > best) best = vec[i];
  }
  return best;
}

template <typename T>
int compactNonZero(T* vec, int n) {
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    // In-place and stable: kept never exceeds i, so a write never overtakes an unread element.
    if (vec[i] != 0) vec[kept++] = vec[i];
  }
  for (int i = kept; i < n; ++i) vec[i] = 0;
  return kept;
}

// Index of the first element that wins against every earlier one by the comparison.
template <typename Better>
float extremeIndex(const float* vec, int n, int* index, Better better) {
  *index = 0;
  if (n <= 0) return 0;
  for (int i = 1; i < n; ++i) {
    // Strict comparison keeps the earliest index on ties: for {3, 5, 5} the max index is 1.
    if (better(vec[i], vec[*index])) *index = i;
  }
  return vec[*index];
}

}  // namespace

float vecMaxIndex(const float* vec, int n, int* index) {
  return extremeIndex(vec, n, index, [](float a, float b) { return a > b; });
}

float vecMinIndex(const float* vec, int n, int* index) {
  return extremeIndex(vec, n, index, [](float a, float b) { return a < b; });
}

float vecMax(const float* vec, int n) { return maxOf(vec, n); }

int vecMax(const int* vec, int n) { return maxOf(vec, n); }

float vecAbsMax(const float* vec, int n) {
  float best = 0;
  for (int i = 0; i < n; ++i) {
    float a = std::fabs(vec[i]);
    // The i == 0 test seeds best from the first element instead of relying on the initial 0.
    if (i == 0 || a > best) best = a;
  }
  return best;
}

int vecCompactNonZero(float* vec, int n) { return compactNonZero(vec, n); }

int vecCompactNonZero(int* vec, int n) { return compactNonZero(vec, n); }

int64_t intVecDot(const int* a, const int* b, int n) {
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += static_cast<int64_t>(a[i]) * b[i];
  return sum;
}

float amdfSum(const int* a, const int* b, int n) {
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    // A 64-bit difference, since e.g. INT_MAX - INT_MIN overflows int.
    int64_t d = static_cast<int64_t>(a[i]) - b[i];
    sum += static_cast<float>(d < 0 ? -d : d);
  }
  return sum;
}

float acfSum(const int* a, const int* b, int n) {
  float sum = 0;
  // Each product is exact in 64 bits and rounded only on conversion to float.
  for (int i = 0; i < n; ++i) sum += static_cast<float>(static_cast<int64_t>(a[i]) * b[i]);
  return sum;
}
