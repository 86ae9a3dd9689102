#include "amdf.h"

#include <algorithm>
#include <cstdint>

#include "frameGeometry.h"
#include "pitch.h"
#include "vecUtil.h"

namespace epdpitch {

namespace {

// Lag-innermost, so that neighbouring lags fill the lanes of one vector; the sum of each lag is
// exact in int: 256 terms of 16-bit differences stay below 2^25.
inline __attribute__((always_inline)) void sumPerLag(const int* __restrict frame, int* __restrict row, int n) {
  std::fill(row, row + n, 0);
  for (int i = 0; i < n; ++i) {
    const int x = frame[i];
    const int* shifted = frame + i;
    for (int lag = 0; lag < n; ++lag) {
      const int d = x - shifted[lag];
      row[lag] += d < 0 ? -d : d;
    }
  }
}

// The program's frames have 512 samples: a constant count lets the compiler vectorise, also for
// wider vectors where the processor has them.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void sumPerLag256(const int* frame, int* row) {
  sumPerLag(frame, row, 256);
}

}  // namespace

void halfFrameAmdf(const int* frame, int* row, int n) {
  if (n == 256) {
    sumPerLag256(frame, row);
  } else {
    sumPerLag(frame, row, n);
  }
}

std::vector<int> frames2amdf(const int* wave, int len, int frameSize, int overlap) {
  const int frameCount = std::max(sampleNum2frameNum(len, frameSize, overlap), 0);
  const int hop = frameSize - overlap, n = frameSize / 2;
  std::vector<int> rows(static_cast<size_t>(frameCount) * n);
  std::vector<int> frame(frameSize);
  for (int t = 0; t < frameCount; ++t) {
    const int* start = wave + static_cast<int64_t>(t) * hop;
    std::copy(start, start + frameSize, frame.begin());
    frameFlipDoubleMean(frame.data(), frameSize);
    halfFrameAmdf(frame.data(), rows.data() + static_cast<size_t>(t) * n, n);
  }
  return rows;
}

std::vector<int> pitchCandidateLags(int n, const pitchParam& prm) {
  std::vector<int> lags(std::max(n, 0));
  for (int lag = 0; lag < n; ++lag) {
    const float at = static_cast<float>(lag);
    lags[lag] = prm.minLag <= at && at <= prm.maxLag ? lag : 0;
  }
  lags.resize(vecCompactNonZero(lags.data(), n));
  return lags;
}

}  // namespace epdpitch
