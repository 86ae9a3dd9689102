#include <algorithm>
#include <memory>

#include "audioRead.h"
#include "fatalError.h"
#include "flvimpl.h"
#include "largeBuffer.h"
#include "recordingLength.h"

std::vector<int> flvRead(const char* fileName, int& sampleRate, int& bitsPerSample, int& channels) {
  int rate = 0, bits = 0, count = 0, flvChannels = 0;
  // Judged from the audio tags before any block is decoded: hours of audio would otherwise take
  // seconds and gigabytes before they could be refused.
  int64_t tagSamples = 0, tagRate = 0;
  auto fits = [&](int64_t samples, int hz) {
    tagSamples = samples;
    tagRate = hz;
    return recordingFits(samples, hz);
  };
  std::unique_ptr<short, void (*)(short*)> decoded(flvDecode(fileName, &rate, &bits, &count, &flvChannels, fits),
                                                   flvFree);
  refuseOverlongRecording(fileName, tagSamples, tagRate);
  // Also a missing or non-FLV file, for which the decoder has printed why.
  if (decoded == nullptr || count <= 0) fatalErrorf("No audio samples in FLV file %s", fileName);
  std::vector<int> samples = largeVector<int>(count);
  std::copy(decoded.get(), decoded.get() + count, samples.begin());
  sampleRate = rate;
  bitsPerSample = bits;
  channels = 1;
  return samples;
}
