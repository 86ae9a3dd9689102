/*
 * Decodes a canonical WAVE file into 16-bit samples of one channel at 16000 Hz. wavRead16k reads
 * the whole file into memory and hands it to wavDecode16k. That function checks header fields at
 * fixed offsets, in order: RIFF tag, size, bit depth, coding, channel count, rate and length. It
 * stops with a failure text at the first one that does not pass. decodeSamples then takes the left
 * channel, and convertTo16k resamples by picking samples at scaled indices, with no interpolation.
 */
#include "wavRead16k.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "byteOrder.h"
#include "textFile.h"
#include "waveFormat.h"

namespace epdpitch {

namespace {

constexpr size_t kHeaderSize = 44;

// Samples of another coding, mu-law among them, would be taken as PCM.
bool holdsPcm(const unsigned char* bytes, size_t size) {
  constexpr size_t kFormatStart = 20;
  // The format tag sits at byte 20 of the fixed header.
  const uint16_t tag = readLe16(bytes + kFormatStart);
  if (tag == WAVE_FORMAT_PCM) return true;
  // For the extensible tag, the format chunk size at byte 16 and the file itself must both be
  // large enough before the subformat is read.
  return tag == WAVE_FORMAT_EXTENSIBLE && readLe32(bytes + 16) >= WAVE_FORMAT_EXTENSIBLE_BYTES &&
         size >= kFormatStart + WAVE_FORMAT_EXTENSIBLE_BYTES &&
         isPcmSubFormat(bytes + kFormatStart + WAVE_FORMAT_SUBFORMAT_OFFSET);
}

bool supportedRate(uint32_t fs) { return fs == 8000 || fs == 16000 || fs == 32000 || fs == 44100; }

wavReadResult failed(std::string reason) {
  wavReadResult r;
  r.failure = std::move(reason);
  return r;
}

// Samples of the data bytes; with two channels only the left one.
std::vector<int16_t> decodeSamples(const unsigned char* data, size_t dataSize, int bits, bool stereo) {
  const size_t bytesPerSample = bits == 8 ? 1 : 2;
  size_t count = dataSize / bytesPerSample;
  size_t step = 1;
  if (stereo) {
    // Interleaved pairs: halving the count and stepping by two skips each right sample.
    count /= 2;
    step = 2;
  }
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = data + i * step * bytesPerSample;
    // 8-bit data is unsigned around 128, so byte 0 becomes -32768 and byte 255 becomes 32512.
    samples[i] = bits == 8 ? static_cast<int16_t>((p[0] - 128) * 256) : static_cast<int16_t>(readLe16(p));
  }
  return samples;
}

}  // namespace

int64_t samplesAt16k(int64_t count, int fs) {
  switch (fs) {
    case 8000: return count * 2;
    case 32000: return count / 2;
    // Example: 44100 samples give 44100 * 160 / 441 = 16000.
    case 44100: return count * 160 / 441;
    default: return count;
  }
}

std::vector<int16_t> convertTo16k(const std::vector<int16_t>& samples, int fs) {
  if (fs == 16000) return samples;
  const int64_t count = samplesAt16k(static_cast<int64_t>(samples.size()), fs);
  std::vector<int16_t> out(static_cast<size_t>(count));
  // Example: at 8000 Hz outputs 0 and 1 both take input 0. At 44100 Hz output 1 takes input 2,
  // since 44100 / 16000 truncates to 2.
  for (int64_t i = 0; i < count; ++i) out[i] = samples[static_cast<size_t>(i * fs / 16000)];
  return out;
}

wavReadResult wavDecode16k(const unsigned char* bytes, size_t size) {
  // The checks run from the weakest evidence up, so an empty or foreign file gets the plainest
  // message.
  if (size == 0) return failed("empty file");
  if (size < 4 || std::memcmp(bytes, "RIFF", 4) != 0) return failed("not a RIFF file");
  if (size < kHeaderSize) return failed("shorter than the 44-byte header");
  const int channels = readLe16(bytes + 22);
  const uint32_t fs = readLe32(bytes + 24);
  const int bits = readLe16(bytes + 34);
  if (bits != 8 && bits != 16) {
    wavReadResult r = failed(std::to_string(bits) + " bits per sample (8 or 16 needed)");
    r.illegalBitsPerSample = true;
    return r;
  }
  if (!holdsPcm(bytes, size)) return failed(formatTagText(readLe16(bytes + 20)) + ", PCM (1) needed");
  // Other counts would be tracked as one channel of interleaved samples: a pitch of nonsense.
  if (channels != 1 && channels != 2) return failed(std::to_string(channels) + " channels (1 or 2 needed)");
  if (!supportedRate(fs)) {
    return failed("sample rate " + std::to_string(fs) + " Hz (8000, 16000, 32000 or 44100 needed)");
  }
  const size_t dataSize = size - kHeaderSize;
  // This is the same count that decodeSamples produces.
  const size_t fileSamples = (bits == 8 ? dataSize : dataSize / 2) / channels;
  // Checked before decoding, so the 16000 Hz length fits the int lengths used by the frame code.
  if (samplesAt16k(static_cast<int64_t>(fileSamples), static_cast<int>(fs)) > INT_MAX) return failed("too long");
  wavReadResult r;
  r.nbits = bits;
  r.samples = convertTo16k(decodeSamples(bytes + kHeaderSize, dataSize, bits, channels == 2), static_cast<int>(fs));
  return r;
}

wavReadResult wavRead16k(const char* path) {
  int64_t size = 0;
  FILE* f = fileOpen(path, "rb", &size);
  if (f == nullptr) return failed("cannot open");
  // No further than the size at opening; a file that shrank meanwhile is a read error.
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  const bool readError = fread(bytes.data(), 1, bytes.size(), f) != bytes.size();
  fclose(f);
  if (readError) return failed("read error");
  wavReadResult r = wavDecode16k(bytes.data(), bytes.size());
  // Printed in addition to the failure text that the caller reports.
  if (r.illegalBitsPerSample) printf("Illegal bitsPerSample!\n");
  return r;
}

}  // namespace epdpitch
