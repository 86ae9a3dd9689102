#include "canonicalWav.h"

#include <cstdint>

#include "testSupport.h"

namespace testsupport {

namespace {

void appendLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string canonicalWavBytes(int rate, int bits, int channels, const std::vector<int>& samples) {
  const int bytesPerSample = bits / 8;
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * bytesPerSample);
  std::string out = "RIFF";
  appendLe(out, 36 + dataSize, 4);
  out += "WAVEfmt ";
  appendLe(out, 16, 4);
  appendLe(out, 1, 2);
  appendLe(out, static_cast<uint32_t>(channels), 2);
  appendLe(out, static_cast<uint32_t>(rate), 4);
  appendLe(out, static_cast<uint32_t>(rate * channels * bytesPerSample), 4);
  appendLe(out, static_cast<uint32_t>(channels * bytesPerSample), 2);
  appendLe(out, static_cast<uint32_t>(bits), 2);
  out += "data";
  appendLe(out, dataSize, 4);
  for (int v : samples) appendLe(out, static_cast<uint32_t>(v), bytesPerSample);
  return out;
}

void writeCanonicalWav(const std::string& path, int rate, int bits, int channels, const std::vector<int>& samples) {
  writeFile(path, canonicalWavBytes(rate, bits, channels, samples));
}

bool hasCanonicalHeader(const std::string& path) {
  const std::string bytes = readFile(path);
  return bytes.size() >= 44 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 8, "WAVEfmt ") == 0 &&
         bytes[16] == 16 && bytes[17] == 0 && bytes[18] == 0 && bytes[19] == 0 && bytes.compare(36, 4, "data") == 0;
}

}  // namespace testsupport
