#include "amdf.h"

#include <algorithm>
#include <cstdint>

#include "frameGeometry.h"
#include "pitch.h"
#include "vecUtil.h"

namespace epdpitch {

void halfFrameAmdf(const int* frame, int* row, int n) {
  row[0] = 0;
  for (int lag = 1; lag < n; ++lag) {
    const int* shifted = frame + lag;
    int sum = 0;
    // Contiguous ints and an int sum, so that the loop vectorises; 256 terms of 16-bit
    // differences stay below 2^25.
    for (int i = 0; i < n; ++i) {
      int d = frame[i] - shifted[i];
      sum += d < 0 ? -d : d;
    }
    row[lag] = sum;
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
