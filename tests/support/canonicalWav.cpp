#include "canonicalWav.h"

#include <cstdint>

#include "riffBuilder.h"
#include "testSupport.h"

namespace testsupport {

std::string canonicalWavBytes(int rate, int bits, int channels, const std::vector<int>& samples) {
  const int bytesPerSample = bits / 8;
  std::string data;
  for (int v : samples) data += le32(static_cast<uint32_t>(v)).substr(0, bytesPerSample);
  // The data chunk is written by hand: an odd 8-bit data size gets no pad byte, which a reader
  // without a chunk search would take for a sample.
  return riffForm(riffChunk("fmt ", fmtBody(1, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate),
                                            static_cast<uint16_t>(bits), 16)) +
                  "data" + le32(static_cast<uint32_t>(data.size())) + data);
}

void writeCanonicalWav(const std::string& path, int rate, int bits, int channels, const std::vector<int>& samples) {
  writeFile(path, canonicalWavBytes(rate, bits, channels, samples));
}

bool hasCanonicalHeader(const std::string& path) {
  const std::string bytes = readFile(path);
  return bytes.size() >= 44 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 8, "WAVEfmt ") == 0 &&
         bytes.compare(16, 4, le32(16)) == 0 && bytes.compare(36, 4, "data") == 0;
}

}  // namespace testsupport
