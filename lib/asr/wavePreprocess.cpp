/*
 * Normalises a decoded recording in place to mono, 16-bit, 16000 Hz, then checks and cleans it.
 * wavePreprocess keeps a fixed order: average the channels, refuse empty or overlong input, widen
 * 8-bit values, resample, refuse fewer than 480 samples, run the volume check, optionally subtract
 * the noise spectrum, and remove the mean. The format arguments and param are updated to match,
 * and volume-check problems are added to the result's warnings.
 */
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <type_traits>
#include <utility>

#include "audioRead.h"
#include "fatalError.h"
#include "largeBuffer.h"
#include "linearResample.h"
#include "noiseRatio.h"
#include "recordingLength.h"
#include "recogTask.h"
#include "specSubtraction.h"
#include "volumeCheck.h"

namespace {

constexpr int kRate = 16000;
constexpr int kBits = 16;
// Two volume frames: the noise decision compares two of them.
constexpr int kMinSampleCount = 480;

[[noreturn]] void tooShort(const recogParam& param, int sampleCount) {
  fatalErrorf("Recording %s too short: %d samples at %d Hz, at least %d needed", param.wavFile.c_str(), sampleCount,
              kRate, kMinSampleCount);
}

// One value per sample instant; an incomplete last instant is dropped. Stereo gets its own
// instance, whose constant divisor spares a division per instant.
template <typename ChannelCount>
void averageInstants(std::vector<int>& samples, ChannelCount channels) {
  // Integer division drops a trailing partial instant, which the resize then cuts off.
  size_t instants = samples.size() / channels;
  for (size_t i = 0; i < instants; ++i) {
    int64_t sum = 0;
    for (int c = 0; c < channels; ++c) sum += samples[i * channels + c];
    // Writing at index i is in place because i never exceeds the read index i * channels. Division
    // truncates toward zero, so the stereo pair 3 and -4 averages to 0.
    samples[i] = static_cast<int>(sum / channels);
  }
  samples.resize(instants);
}

void averageChannels(std::vector<int>& samples, int channels) {
  printf("nchannels=%d ===> Average to have nchannels=1\n", channels);
  if (channels == 2) averageInstants(samples, std::integral_constant<int, 2>{});
  else averageInstants(samples, channels);
}

// Unsigned 8-bit values around 128 to signed 16-bit ones around 0.
void amplify8bit(std::vector<int>& samples) {
  printf("nbits=%d ===> Amplify to have nbits=%d\n", 8, kBits);
  // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  for (int& v : samples) v = (v - 128) * 256;
}

// Downsampling runs in place; upsampling needs one new array.
void resample(std::vector<int>& samples, int sampleRate) {
  printf("fs=%d ===> Resample to have fs=%d\n", sampleRate, kRate);
  int count = static_cast<int>(samples.size());
  // The length at 16000 Hz, computed in 64 bits.
  int64_t newCount = samplesAt16kHz(count, sampleRate);
  if (sampleRate > kRate) {
    // The shorter output is written into the same buffer, which is then cut to the new length.
    linearResample(samples.data(), count, sampleRate, kRate, samples.data(), static_cast<int>(newCount));
    samples.resize(static_cast<size_t>(newCount));
    return;
  }
  std::vector<int> out = largeVector<int>(static_cast<size_t>(newCount));
  linearResample(samples.data(), count, sampleRate, kRate, out.data(), static_cast<int>(out.size()));
  samples = std::move(out);
}

std::string volumeCheckMessage(int code) {
  char message[300];
  // Any code other than the first two gets the saturation message.
  switch (code) {
    case VOL_CHECK_TOO_QUIET:
      snprintf(message, sizeof message,
               "Volume check: Max volume too small. Please increase the microphone's gain. (line %d in %s)", 324,
               "lib\\recogTask");
      break;
    case VOL_CHECK_TOO_NOISY:
      snprintf(message, sizeof message,
               "Volume check: Min volume too big. Please use a uni-directional microphone. Do not use builtin "
               "microphones of notebooks. (line %d in %s)",
               327, "lib\\recogTask");
      break;
    default:
      snprintf(message, sizeof message,
               "Volume check: Too many saturated wave samples. Please decrease the microphone's gain. Please do not "
               "turn on gain boost. (line %d in %s)",
               330, "lib\\recogTask");
      break;
  }
  return message;
}

void removeMean(std::vector<int>& samples) {
  int64_t sum = std::accumulate(samples.begin(), samples.end(), int64_t{0});
  // samples is never empty here, since at least 480 are required before this is called.
  int mean = static_cast<int>(sum / static_cast<int64_t>(samples.size()));
  for (int& v : samples) v -= mean;
}

}  // namespace

void recogTaskClass::wavePreprocess(std::vector<int>& samples, int& sampleRate, int& bitsPerSample, int& channels,
                                    recogParam& param, mlfClass& result) {
  if (channels > 1) {
    averageChannels(samples, channels);
    channels = 1;
  }
  // Checked after averaging, because dropping a partial instant can leave nothing: one sample in
  // two channels gives none.
  if (samples.empty()) tooShort(param, 0);
  // Before any sample is scaled or resampled.
  refuseOverlongRecording(param.wavFile.c_str(), static_cast<int64_t>(samples.size()), sampleRate);
  if (bitsPerSample == 8) {
    // Nellymoser decodes to 16-bit values whatever width the FLV flags declare.
    if (!isFlvName(param.wavFile.c_str())) amplify8bit(samples);
    bitsPerSample = kBits;
  }
  if (sampleRate != kRate) {
    resample(samples, sampleRate);
    sampleRate = kRate;
  }
  int count = static_cast<int>(samples.size());
  // Checked after resampling, because the minimum counts samples at 16000 Hz.
  if (count < kMinSampleCount) tooShort(param, count);

  // The volume check and the noise decision measure the same frames.
  std::vector<int> volumes = volumeCheckFrameVolumes(samples.data(), count);
  int code = volumeCheck(samples.data(), count, volumes, param.volCheckPrmFile.c_str());
  if (code != VOL_CHECK_OK) {
    std::string message = volumeCheckMessage(code);
    result.m_warningMessage.push_back(message);
    // The message is recorded as a warning in every case; useWaveReject also makes it fatal.
    if (param.useWaveReject) fatalError(message.c_str());
  }

  // Only noisy recordings with the option on are cleaned, and cleaning also sets
  // useDescCandidateNum in param to zero.
  if (noiseRatioOf(volumes).ratio < NOISE_RATIO_LIMIT && param.useSpecSubtraction) {
    printf("Perform spectrum subtraction...\n");
    param.useDescCandidateNum = 0;
    samples = specSubtraction(samples, sampleRate);
  }
  // Done last, so the mean removed is that of the final samples.
  removeMean(samples);
}
