#pragma once
#include <string>
#include <vector>

// WAVE files with the canonical 44-byte header (RIFF, fmt of 16 bytes, then data).
namespace testsupport {

// The file's bytes: samples interleaved by channel, stored as given: 0 .. 255 for 8 bits, signed
// values for 16 and 24 bits. The format tag is 1 (PCM).
std::string canonicalWavBytes(int rate, int bits, int channels, const std::vector<int>& samples);
void writeCanonicalWav(const std::string& path, int rate, int bits, int channels, const std::vector<int>& samples);
// True when the file starts with that header, its data chunk at byte 36 (as sox and espeak-ng
// write them).
bool hasCanonicalHeader(const std::string& path);

}  // namespace testsupport
