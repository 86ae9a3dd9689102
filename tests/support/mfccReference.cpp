/*
 * Runs the Python reference on samples through scratch files and reads its matrix back. The
 * samples go out as an int32 file. The reply starts with two little-endian int32 values, frames
 * then vecSize, followed by frames * vecSize little-endian doubles in row-major order.
 */
#include "mfccReference.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "byteOrder.h"
#include "speechFixture.h"
#include "testSupport.h"

namespace testsupport {

referenceFeatures mfccReference(const std::string& configPath, int sampleRate, int bitsPerSample,
                                const std::vector<int>& samples) {
  ScratchDir dir;
  writeInt32(dir.file("samples.i32"), samples);
  ProcessResult r = runProcess({python3Path(), projectRoot() + "/tests/support/mfcc_reference.py", configPath,
                                std::to_string(sampleRate), std::to_string(bitsPerSample), dir.file("samples.i32"),
                                dir.file("features.f64")});
  if (r.status != 0) throw std::runtime_error("mfcc_reference.py failed: " + r.err);
  std::string bytes = readFile(dir.file("features.f64"));
  if (bytes.size() < 8) throw std::runtime_error("mfcc_reference.py wrote no header");
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  referenceFeatures f;
  f.frames = readLeInt32(p);
  f.vecSize = readLeInt32(p + 4);
  const size_t count = static_cast<size_t>(f.frames) * f.vecSize;
  // The size must match exactly; 2 frames of 39 values need 8 + 624 = 632 bytes.
  if (bytes.size() != 8 + 8 * count) throw std::runtime_error("mfcc_reference.py wrote a short matrix");
  f.values.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* field = p + 8 + 8 * i;
    // The low 32-bit word comes first, then the high word.
    uint64_t bits = readLe32(field) | static_cast<uint64_t>(readLe32(field + 4)) << 32;
    // The 64 bits are copied into the double unchanged.
    std::memcpy(&f.values[i], &bits, sizeof bits);
  }
  return f;
}

}  // namespace testsupport
