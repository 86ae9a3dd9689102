#include "frameVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fatalError.h"
#include "frameGeometry.h"
#include "saturatedSum.h"

namespace {

// Integer median of a frame, selected on a scratch copy so that the frame is left alone.
int64_t frameMedian(const int* frame, int frameSize, std::vector<int>& scratch) {
  scratch.assign(frame, frame + frameSize);
  int k = (frameSize - 1) / 2;
  std::nth_element(scratch.begin(), scratch.begin() + k, scratch.end());
  int64_t low = scratch[k];
  if (frameSize % 2 != 0) return low;
  int64_t high = *std::min_element(scratch.begin() + k + 1, scratch.end());
  return (low + high) / 2;
}

int64_t frameMean(const int* frame, int frameSize) {
  int64_t sum = 0;
  for (int i = 0; i < frameSize; ++i) sum += frame[i];
  return sum / frameSize;
}

// Every term is exact in 64 bits: |x - m| <= 2^32 - 1, so its square fits an unsigned 64-bit value.
struct IntSum {
  uint64_t sum = 0;
  void add(uint64_t term) { sum = addSaturated(sum, term); }
  int value() const { return saturateToInt(sum); }
  int logValue() const { return sum == 0 ? INT32_MIN : static_cast<int>(std::log(static_cast<double>(sum))); }
};

struct FloatSum {
  float sum = 0;
  void add(uint64_t term) { sum += static_cast<double>(term); }
  float value() const { return sum; }
  float logValue() const { return sum == 0 ? -1e10f : static_cast<float>(std::log(static_cast<double>(sum))); }
};

template <typename Sum, typename Out>
void frameVolumes(const int* wave, int waveLen, int frameSize, int overlap, Out* volume, int method) {
  if (method < 1 || method > 3) {
    fatalErrorf("Unknown volume method=%d (line %d of file %s)", method, 445, "lib\\audio");
  }
  if (frameSize < 1) return;
  int frameNum = sampleNum2frameNum(waveLen, frameSize, overlap);
  int hop = frameSize - overlap;
  std::vector<int> scratch;
  for (int f = 0; f < frameNum; ++f) {
    const int* frame = wave + static_cast<int64_t>(f) * hop;
    Sum sum;
    if (method == 1) {
      int64_t median = frameMedian(frame, frameSize, scratch);
      for (int i = 0; i < frameSize; ++i) sum.add(static_cast<uint64_t>(std::llabs(frame[i] - median)));
      volume[f] = sum.value();
    } else {
      int64_t mean = frameMean(frame, frameSize);
      for (int i = 0; i < frameSize; ++i) {
        uint64_t d = static_cast<uint64_t>(std::llabs(frame[i] - mean));
        sum.add(d * d);
      }
      volume[f] = method == 2 ? sum.value() : sum.logValue();
    }
  }
}

}  // namespace

void frame2volume(const int* wave, int waveLen, int frameSize, int overlap, int* volume, int method) {
  frameVolumes<IntSum>(wave, waveLen, frameSize, overlap, volume, method);
}

void frame2volume(const int* wave, int waveLen, int frameSize, int overlap, float* volume, int method) {
  frameVolumes<FloatSum>(wave, waveLen, frameSize, overlap, volume, method);
}
