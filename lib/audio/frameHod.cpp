/*
 * Computes the high-order-difference volume of each whole frame. frame2hod checks the order, takes
 * that order's template instance from a table and runs it on frames stepped by the hop. Each
 * instance applies one coefficient row to every window of order + 1 samples and adds up the
 * absolute results with saturation.
 */
#include "frameHod.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frameGeometry.h"
#include "saturatedSum.h"

namespace {

// Row order - 1 holds order + 1 coefficients; the zero entries after them are never read.
constexpr int kCoefficients[5][6] = {
    {-1, 1},
    {-1, 2, -1},
    {-1, 3, -3, 1},
    {-1, 4, -6, 4, -1},
    {-1, 5, -10, 10, -5, 1},
};

// One instance per order: the coefficients become constants of an unrolled sum.
template <int kOrder>
int frameHod(const int* x, int frameSize) {
  uint64_t sum = 0;
  // A frame gives frameSize - kOrder windows; a frame of kOrder samples or fewer gives none, so
  // its volume is 0.
  for (int j = 0; j + kOrder < frameSize; ++j) {
    int64_t d = 0;
    for (int i = 0; i <= kOrder; ++i) d += static_cast<int64_t>(kCoefficients[kOrder - 1][i]) * x[j + i];
    sum = addSaturated(sum, static_cast<uint64_t>(d < 0 ? -d : d));
  }
  return saturateToInt(sum);
}

constexpr int (*kFrameHods[5])(const int*, int) = {frameHod<1>, frameHod<2>, frameHod<3>, frameHod<4>, frameHod<5>};

}  // namespace

void frame2hod(const int* wave, int waveLen, int frameSize, int overlap, int* hod, int order) {
  int frameNum = sampleNum2frameNum(waveLen, frameSize, overlap);
  if (frameNum < 1 || frameSize < 1) return;
  if (order < 1 || order > 5) {
    printf("Unsupported order!\n");
    exit(1);
  }
  int (*frameHodOfOrder)(const int*, int) = kFrameHods[order - 1];
  int hop = frameSize - overlap;
  for (int f = 0; f < frameNum; ++f) hod[f] = frameHodOfOrder(wave + static_cast<int64_t>(f) * hop, frameSize);
}
