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

// The k-th smallest of n values (0 <= k < n) and the sum of the k values below it.
struct OrderStatistic {
  int value;
  int64_t sumBelow;
};

// Radix selection: each round keeps the 256th part of the value range that holds the k-th
// value, so 16-bit values take two rounds and any int at most four; a few values left are
// sorted. Unlike a comparison select it does not branch on the order of the data, which is
// what makes a select over noise slow. values is scratch.
OrderStatistic selectKth(int* values, int n, int k) {
  constexpr int kSortedBelow = 16;
  int64_t sumBelow = 0;
  int lo = values[0], hi = values[0];
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, values[i]);
    hi = std::max(hi, values[i]);
  }
  for (;;) {
    uint32_t range = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
    if (range == 0) return {lo, sumBelow + int64_t{k} * lo};
    if (n < kSortedBelow) {
      std::sort(values, values + n);
      for (int i = 0; i < k; ++i) sumBelow += values[i];
      return {values[k], sumBelow};
    }
    int shift = std::max(static_cast<int>(std::bit_width(range)) - 8, 0);
    uint32_t base = static_cast<uint32_t>(lo);
    auto binOf = [base, shift](int v) { return (static_cast<uint32_t>(v) - base) >> shift; };
    uint32_t counts[256] = {};
    int64_t sums[256] = {};
    for (int i = 0; i < n; ++i) {
      uint32_t b = binOf(values[i]);
      ++counts[b];
      sums[b] += values[i];
    }
    uint32_t bin = 0;
    for (; static_cast<uint32_t>(k) >= counts[bin]; ++bin) {
      k -= static_cast<int>(counts[bin]);
      sumBelow += sums[bin];
    }
    // Keeps that bin's values in front (a write never passes the read position); they are few
    // unless the values crowd, so the branch is mostly not taken.
    int kept = 0;
    lo = INT_MAX;
    hi = INT_MIN;
    for (int i = 0; i < n; ++i) {
      int v = values[i];
      if (binOf(v) == bin) {
        values[kept++] = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    n = kept;
  }
}

// Integer median of a frame, selected on a scratch copy so that the frame is left alone.
int64_t frameMedian(const int* frame, int frameSize, std::vector<int>& scratch) {
  scratch.assign(frame, frame + frameSize);
  int k = (frameSize - 1) / 2;
  int low = selectKth(scratch.data(), frameSize, k).value;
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

  // Method 1 without the median: for any m between the two middle values, the sum of |x - m|
  // is the sum of the upper half less that of the lower half (the middle value of an odd frame
  // counts in neither). Exact in 64 bits, as the sum of the terms never saturates.
  static int medianDeviation(const int* frame, int frameSize, std::vector<int>& scratch) {
    scratch.assign(frame, frame + frameSize);
    int64_t total = 0;
    for (int i = 0; i < frameSize; ++i) total += frame[i];
    OrderStatistic middle = selectKth(scratch.data(), frameSize, frameSize / 2);
    int64_t sum = total - 2 * middle.sumBelow - (frameSize % 2 != 0 ? middle.value : 0);
    return saturateToInt(static_cast<uint64_t>(sum));
  }
};

struct FloatSum {
  float sum = 0;
  void add(uint64_t term) { sum += static_cast<double>(term); }
  float value() const { return sum; }
  float logValue() const { return sum == 0 ? -1e10f : static_cast<float>(std::log(static_cast<double>(sum))); }

  // Method 1 term by term in sample order, as the float sum depends on that order.
  static float medianDeviation(const int* frame, int frameSize, std::vector<int>& scratch) {
    int64_t median = frameMedian(frame, frameSize, scratch);
    FloatSum sum;
    for (int i = 0; i < frameSize; ++i) sum.add(static_cast<uint64_t>(std::llabs(frame[i] - median)));
    return sum.value();
  }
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
    if (method == 1) {
      volume[f] = Sum::medianDeviation(frame, frameSize, scratch);
    } else {
      Sum sum;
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
