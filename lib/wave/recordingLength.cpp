/*
 * Converts a sample count at any rate into its count at 16000 Hz, and ends the process when that
 * count passes the limit.
 */
#include "recordingLength.h"

#include <cmath>

#include "fatalError.h"

namespace {

constexpr int kRate = 16000;

}  // namespace

int64_t samplesAt16kHz(int64_t count, int64_t rate) {
  if (count <= 0) return 0;
  if (rate == kRate) return count;
  // Counts the 16000 Hz instants up to the last source sample. 3 samples at 8000 Hz give floor(2 *
  // 2) + 1 = 5, and 44100 samples at 44100 Hz give floor(15999.6) + 1 = 16000.
  return static_cast<int64_t>(std::floor((count - 1) * static_cast<double>(kRate) / rate)) + 1;
}

bool recordingFits(int64_t count, int64_t rate) { return rate <= 0 || samplesAt16kHz(count, rate) <= kMaxSamplesAt16k; }

void refuseOverlongRecording(const char* fileName, int64_t count, int64_t rate) {
  if (recordingFits(count, rate)) return;
  fatalErrorf("Recording %s too long: %.3f s, at most %lld s (%lld samples at %d Hz) allowed", fileName,
              static_cast<double>(count) / rate, static_cast<long long>(kMaxSamplesAt16k / kRate),
              static_cast<long long>(kMaxSamplesAt16k), kRate);
}
