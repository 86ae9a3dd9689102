#include "linearResample.h"

#include <cmath>

#include "numberUtil.h"

namespace {

// roundFloat, with its common case inline and without a branch on the sign for the per-sample
// loop: inside the int range a cast truncates as trunc does, and x +- 0.5 is exact in double.
inline int roundHalfAwayFromZero(float value) {
  double x = value;
  if (std::fabs(x) < 2147483647.0) return static_cast<int>(x + std::copysign(0.5, x));
  return roundFloat(value);
}

}  // namespace

void linearResample(const int* src, int srcLen, int srcRate, int dstRate, int* dst, int dstLen) {
  if (srcLen < 1 || dstLen < 1) return;
  // Read first: in place, the loop may overwrite it.
  int last = src[srcLen - 1];
  dst[0] = src[0];
  double step = static_cast<double>(srcRate);
  for (int i = 1; i < dstLen - 1; ++i) {
    // In double: i * srcRate passes 2^31 after about 3 s at 44.1 kHz.
    double p = i * step / dstRate;
    // p is positive, so truncation is its floor.
    int at = static_cast<int>(p);
    double f = p - at;
    // The interpolated value is held in single precision before it is rounded.
    float value = static_cast<float>((1 - f) * src[at] + f * src[at + 1]);
    dst[i] = roundHalfAwayFromZero(value);
  }
  dst[dstLen - 1] = last;
}
