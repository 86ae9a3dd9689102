#include "linearResample.h"

#include "numberUtil.h"

void linearResample(const int* src, int srcLen, int srcRate, int dstRate, int* dst, int dstLen) {
  if (srcLen < 1 || dstLen < 1) return;
  dst[0] = src[0];
  dst[dstLen - 1] = src[srcLen - 1];
  double step = static_cast<double>(srcRate);
  for (int i = 1; i < dstLen - 1; ++i) {
    // In double: i * srcRate passes 2^31 after about 3 s at 44.1 kHz.
    double p = i * step / dstRate;
    // p is positive, so truncation is its floor.
    int at = static_cast<int>(p);
    double f = p - at;
    // The interpolated value is held in single precision before it is rounded.
    float value = static_cast<float>((1 - f) * src[at] + f * src[at + 1]);
    dst[i] = roundFloat(value);
  }
}
