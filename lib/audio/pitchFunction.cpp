/*
 * Computes AMDF and ACF pitch functions for single frames and for whole waves. wave2pf checks the
 * geometry, copies each frame, may reverse it and fills one row per frame. frame2amdf and
 * frame2acf check the method and the fit. They then take a 32-bit fast path when the samples are
 * small enough and a 64-bit path otherwise. sumPerLag adds up each lag's terms over the index
 * range the method selects.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fatalError.h"
#include "frameGeometry.h"
#include "numberUtil.h"
#include "pitch.h"
#include "pitchGeometry.h"
#include "standardStreams.h"
#include "vectorClones.h"

namespace {

void exitOnUnknownMethod(int method, const char* function) {
  // Methods 1 to 4 pass; any other prints its message, flushes standard output and ends the
  // process.
  if (method >= 1 && method <= 4) return;
  printf("Unknown method for %s()!\n", function);
  flushStandardOutput();
  exit(1);
}

// Methods 3 and 4 index up to a fixed term count past every lag, and method 2 divides by n - lag.
void checkFrameFit(const char* function, int n, int pfLen, int method) {
  // Example with method 4: pfLen = 256 needs at least 511 samples, because x[i + tau] reaches
  // index 255 + 255. Method 3 needs pfLen <= n so its term count is not negative, and method 2
  // needs it so that n - tau stays at least 1.
  bool fits = method == 1 || (method == 4 ? 2LL * pfLen - 1 <= n : pfLen <= n);
  if (!fits) {
    fatalErrorf("%s: pfLen=%d does not fit a frame of n=%d samples with method %d (line %d of file %s)",
                function, pfLen, n, method, __LINE__, "lib\\audio");
  }
}

// Every lag is its own single-precision sum, added in index order; the loop runs lag-innermost
// so that neighbouring lags fill the lanes of one vector.
template <class Term>
inline __attribute__((always_inline)) void sumPerLag(const int* __restrict x, int n, float* __restrict pf,
                                                     int pfLen, int method, Term term) {
  // Lags at or past n, which only method 1 allows, get no term and stay 0.
  std::fill(pf, pf + std::max(pfLen, 0), 0.0f);
  if (method == 1 || method == 2) {
    for (int i = 0; i < n; ++i) {
      // Lag tau gets terms only while i < n - tau, so each lag sums all of its overlapping pairs.
      const int lanes = std::min(pfLen, n - i);
      const int xi = x[i];
      const int* __restrict shifted = x + i;
      for (int tau = 0; tau < lanes; ++tau) pf[tau] += term(xi, shifted[tau]);
    }
  } else {
    const int terms = method == 3 ? n - pfLen : pfLen;
    for (int i = 0; i < terms; ++i) {
      const int xi = x[i];
      const int* __restrict shifted = x + i;
      for (int tau = 0; tau < pfLen; ++tau) pf[tau] += term(xi, shifted[tau]);
    }
  }
  if (method == 2) {
    for (int tau = 0; tau < pfLen; ++tau) pf[tau] /= static_cast<float>(n - tau);
  }
}

// Below these magnitudes the 32-bit difference cannot overflow and the float product of two
// exact floats is the one rounding of the exact 64-bit product.
constexpr long long narrowAmdfLimit = 1LL << 30;
constexpr long long narrowAcfLimit = 1LL << 24;

long long largestMagnitude(const int* x, int n) {
  long long m = 0;
  for (int i = 0; i < n; ++i) m = std::max(m, std::llabs(static_cast<long long>(x[i])));
  return m;
}

// The common 16-bit case, compiled also for wider vectors.
VECTOR_CLONES
void amdfNarrow(const int* x, int n, float* pf, int pfLen, int method) {
  sumPerLag(x, n, pf, pfLen, method, [](int a, int b) { return static_cast<float>(std::abs(a - b)); });
}

VECTOR_CLONES
void acfNarrow(const int* x, int n, float* pf, int pfLen, int method) {
  sumPerLag(x, n, pf, pfLen, method, [](int a, int b) { return static_cast<float>(a) * static_cast<float>(b); });
}

}  // namespace

void frame2amdf(const int* frame, int frameSize, float* pf, int pfLen, int method) {
  exitOnUnknownMethod(method, "frame2amdf");
  checkFrameFit("frame2amdf", frameSize, pfLen, method);
  // Example: 16-bit samples stay below 2^15 and take the narrow path; any sample of magnitude 2^30
  // or more takes the 64-bit difference.
  if (largestMagnitude(frame, frameSize) < narrowAmdfLimit) {
    amdfNarrow(frame, frameSize, pf, pfLen, method);
  } else {
    sumPerLag(frame, frameSize, pf, pfLen, method, [](int a, int b) {
      return static_cast<float>(std::llabs(static_cast<long long>(a) - b));
    });
  }
}

void frame2acf(int* frame, int frameSize, float* pf, int pfLen, int method, int removeMean) {
  exitOnUnknownMethod(method, "frame2acf");
  checkFrameFit("frame2acf", frameSize, pfLen, method);
  // The mean is truncated toward zero by integer division, and the caller's frame is changed in
  // place.
  if (removeMean != 0 && frameSize > 0) {
    long long sum = 0;
    for (int i = 0; i < frameSize; ++i) sum += frame[i];
    const long long mean = sum / frameSize;
    for (int i = 0; i < frameSize; ++i) frame[i] = static_cast<int>(frame[i] - mean);
  }
  // The magnitude is measured after centring, so a frame with a large offset can still take the
  // narrow path.
  if (largestMagnitude(frame, frameSize) < narrowAcfLimit) {
    acfNarrow(frame, frameSize, pf, pfLen, method);
  } else {
    sumPerLag(frame, frameSize, pf, pfLen, method, [](int a, int b) {
      return static_cast<float>(static_cast<long long>(a) * b);
    });
  }
}

namespace {

void flipAroundMean(int* frame, int frameSize, long long mean) {
  const int half = frameSize / 2;
  long long first = 0, second = 0;
  for (int i = 0; i < half; ++i) first += std::llabs(frame[i] - mean);
  for (int i = half; i < frameSize; ++i) second += std::llabs(frame[i] - mean);
  // Only a strictly larger second half reverses the frame. For an odd size, the middle sample
  // counts in the second half.
  if (first < second) std::reverse(frame, frame + frameSize);
}

long long frameSum(const int* frame, int frameSize) {
  long long sum = 0;
  for (int i = 0; i < frameSize; ++i) sum += frame[i];
  return sum;
}

}  // namespace

void frameFlip(int* frame, int frameSize) {
  if (frameSize <= 0) return;
  // The sum is rounded to float before the division, so for large sums the mean can differ from
  // the one frameFlipDoubleMean computes.
  float mean = static_cast<float>(frameSum(frame, frameSize)) / static_cast<float>(frameSize);
  flipAroundMean(frame, frameSize, roundFloat(mean));
}

void frameFlipDoubleMean(int* frame, int frameSize) {
  if (frameSize <= 0) return;
  double mean = static_cast<double>(frameSum(frame, frameSize)) / frameSize;
  flipAroundMean(frame, frameSize, roundDouble(mean));
}

void wave2pf(const int* wave, int waveLen, int frameSize, int overlap, int pfLen, int pfType,
             int method, float* pf) {
  // The geometry is checked before the frame count, so a bad geometry is fatal even when the wave
  // is too short for one frame.
  checkPitchGeometry(frameSize, overlap, pfLen, method);
  const int frameCount = sampleNum2frameNum(waveLen, frameSize, overlap);
  if (frameCount < 1) return;
  // pfType is checked only once there is at least one frame to compute.
  if (pfType != 0 && pfType != 1) {
    fatalErrorf("Unknown pfType=%d (line %d of file %s)", pfType, 493, "lib\\audio");
  }
  const int hop = frameSize - overlap;
  std::vector<int> frame(frameSize);
  for (int t = 0; t < frameCount; ++t) {
    std::copy(wave + static_cast<size_t>(t) * hop, wave + static_cast<size_t>(t) * hop + frameSize,
              frame.begin());
    // Only methods 3 and 4, which sum a fixed number of terms from the frame start, first move the
    // more deviating half to the front.
    if (method != 1 && method != 2) frameFlip(frame.data(), frameSize);
    // The row offset is computed in size_t, so t * pfLen cannot overflow int.
    float* row = pf + static_cast<size_t>(t) * pfLen;
    if (pfType == 0) {
      frame2amdf(frame.data(), frameSize, row, pfLen, method);
    } else {
      // The ACF always centres its copy of the frame; wave itself is never changed.
      frame2acf(frame.data(), frameSize, row, pfLen, method, 1);
    }
  }
}
