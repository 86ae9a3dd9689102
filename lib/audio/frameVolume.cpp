#include "frameVolume.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fatalError.h"
#include "frameGeometry.h"
#include "saturatedSum.h"

namespace {

// The k-th smallest of values[0 .. n-1] (n > k >= 0), by radix selection: each round keeps the
// 256th part of the value range that holds it, so 16-bit values take two rounds and any int at
// most four. Unlike a comparison select it does not branch on the data, which is what makes a
// select over noise slow. values is scratch.
int selectKth(int* values, int n, int k) {
  for (;;) {
    int lo = values[0], hi = values[0];
    for (int i = 1; i < n; ++i) {
      lo = std::min(lo, values[i]);
      hi = std::max(hi, values[i]);
    }
    uint32_t range = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
    if (range == 0) return lo;
    int shift = std::max(static_cast<int>(std::bit_width(range)) - 8, 0);
    auto binOf = [&](int v) { return (static_cast<uint32_t>(v) - static_cast<uint32_t>(lo)) >> shift; };
    uint32_t counts[256] = {};
    for (int i = 0; i < n; ++i) ++counts[binOf(values[i])];
    uint32_t bin = 0;
    while (static_cast<uint32_t>(k) >= counts[bin]) k -= static_cast<int>(counts[bin++]);
    // Keeps that bin's values in front; a write never passes the read position.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      int v = values[i];
      values[kept] = v;
      kept += binOf(v) == bin;
    }
    n = kept;
  }
}

// Integer median of a frame, selected on a scratch copy so that the frame is left alone.
int64_t frameMedian(const int* frame, int frameSize, std::vector<int>& scratch) {
  scratch.assign(frame, frame + frameSize);
  int k = (frameSize - 1) / 2;
  int low = selectKth(scratch.data(), frameSize, k);
  if (frameSize % 2 != 0) return low;
  // The next order statistic: low again when more than k + 1 values are at most low, else the
  // least value above it.
  int atMostLow = 0, aboveLow = INT_MAX;
  for (int i = 0; i < frameSize; ++i) {
    atMostLow += frame[i] <= low;
    if (frame[i] > low) aboveLow = std::min(aboveLow, frame[i]);
  }
  int64_t high = atMostLow > k + 1 ? low : aboveLow;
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
