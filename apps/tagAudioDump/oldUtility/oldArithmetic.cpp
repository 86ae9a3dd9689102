/*
 * Provides rounded integer division, the log normal density and typed qsort comparators, with the
 * fatal cases reported through fatalAt.
 */
#include "oldArithmetic.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "oldFatal.h"

namespace oldUtility {

namespace {

template <typename T>
int compareValues(const void* a, const void* b) {
  T x = *static_cast<const T*>(a);
  T y = *static_cast<const T*>(b);
  // Compares with > and < instead of subtracting, so no value can overflow; a NaN compares as
  // equal.
  return x > y ? 1 : x < y ? -1 : 0;
}

}  // namespace

int roundedDivide(int a, int b) {
  if (b == 0) fatalAt(__LINE__, "Division by zero in roundedDivide");
  int64_t half = b / 2;
  // The quotient is computed in 64 bits: 7 / 2 gives (7 + 1) / 2 = 4 and -7 / 2 gives -4. INT_MIN
  // / -1 gives 2147483648, which saturates.
  int64_t q = (a <= 0 ? a - half : a + half) / b;
  return q > INT_MAX ? INT_MAX : static_cast<int>(q);
}

double logGaussian(double x, double mean, double variance) {
  if (!(variance > 0)) fatalAt(__LINE__, "Error in logGaussian: variance=%g", variance);
  double d = x - mean;
  return (-d * d / variance - 1.83787706640935 - std::log(variance)) / 2;
}

int compareDouble(const void* a, const void* b) { return compareValues<double>(a, b); }
int compareFloat(const void* a, const void* b) { return compareValues<float>(a, b); }
int compareInt(const void* a, const void* b) { return compareValues<int>(a, b); }

}  // namespace oldUtility
