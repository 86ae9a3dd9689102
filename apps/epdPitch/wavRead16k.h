#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace epdpitch {

// A canonical WAVE file (44-byte header, samples from byte 44 on, no chunk search), mono or
// stereo, brought to 16-bit samples of one channel (the left one) at 16000 Hz without filtering.
struct wavReadResult {
  std::vector<int16_t> samples;  // at 16000 Hz; 8-bit files arrive as (byte - 128) * 256
  int fs = 16000;
  int nbits = 8;                 // the file's bits per sample: 8 for 8-bit files despite the scale
  std::string failure;           // why the file cannot be read; empty when it was read
  bool illegalBitsPerSample = false;
  bool ok() const { return failure.empty(); }
};

wavReadResult wavDecode16k(const unsigned char* bytes, size_t size);
// Reads the whole file and decodes it; an illegal bit depth prints "Illegal bitsPerSample!".
wavReadResult wavRead16k(const char* path);

// The length at 16000 Hz of count samples at fs (8000, 16000, 32000 or 44100).
int64_t samplesAt16k(int64_t count, int fs);
// Repeats (8000 Hz), keeps (16000 Hz) or drops samples: output i is input i * fs / 16000,
// in 64-bit arithmetic.
std::vector<int16_t> convertTo16k(const std::vector<int16_t>& samples, int fs);

}  // namespace epdpitch
