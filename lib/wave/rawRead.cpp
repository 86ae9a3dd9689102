/*
 * Reads a headerless file of 16-bit little-endian samples. The byte size is halved into a count
 * and checked against the length limit at 16000 Hz. Only the whole pairs actually read are then
 * sign-extended into ints, so a 5-byte file gives 2 samples.
 */
#include <cstdint>
#include <cstdio>
#include <memory>

#include "audioRead.h"
#include "byteOrder.h"
#include "fileUtil.h"
#include "largeBuffer.h"
#include "recordingLength.h"

std::vector<int> rawRead(const char* fileName) {
  int64_t size = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopenOrFail(fileName, "rb", &size), fclose);
  int64_t count = size / 2;
  refuseOverlongRecording(fileName, count, 16000);
  std::vector<unsigned char> bytes = largeVector<unsigned char>(static_cast<size_t>(count) * 2);
  // The file may have shrunk since it was measured: only what was read counts.
  size_t read = fread(bytes.data(), 2, static_cast<size_t>(count), file.get());
  std::vector<int> samples = largeVector<int>(read);
  for (size_t i = 0; i < read; ++i) samples[i] = static_cast<int16_t>(readLe16(&bytes[2 * i]));
  return samples;
}
