/*
 * Converts between headerless little-endian byte files and vectors of 32-bit ints, floats or
 * signed 16-bit samples, and runs the tests' Python scripts. The int and float readers and writers
 * share one template pair. It copies each value's bit pattern through a uint32_t and lays the
 * bytes out low byte first, so the files do not depend on the host's byte order.
 */
#include "sampleFiles.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

template <typename T>
void writeWords(const std::string& path, const std::vector<T>& values) {
  // The byte loops below hard-code four bytes per value.
  static_assert(sizeof(T) == 4);
  std::string bytes(values.size() * 4, '\0');
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t u;
    // memcpy takes the bit pattern without conversion, so 1.0f is stored as its IEEE bits, not as
    // the integer 1.
    std::memcpy(&u, &values[i], 4);
    // Byte b holds bits 8b to 8b+7: u = 0x01020304 is written as 04 03 02 01.
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
  }
  writeFile(path, bytes);
}

template <typename T>
std::vector<T> readWords(const std::string& path) {
  std::string bytes = readFile(path);
  // A length such as 10 bytes throws instead of dropping the tail; an empty file gives an empty
  // vector.
  if (bytes.size() % 4 != 0) throw std::runtime_error("not whole 32-bit words: " + path);
  std::vector<T> values(bytes.size() / 4);
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t u = 0;
    // Going through unsigned char keeps a byte like 0xFF from sign-extending into the upper bits
    // before the shift.
    for (int b = 0; b < 4; ++b) u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
    std::memcpy(&values[i], &u, 4);
  }
  return values;
}

}  // namespace

void writeInt32File(const std::string& path, const std::vector<int>& values) { writeWords(path, values); }

std::vector<int> readInt32File(const std::string& path) { return readWords<int>(path); }

void writeFloat32File(const std::string& path, const std::vector<float>& values) { writeWords(path, values); }

std::vector<float> readFloat32File(const std::string& path) { return readWords<float>(path); }

std::vector<int> readS16File(const std::string& path) { return s16Values(readFile(path)); }

std::vector<int> s16Values(const std::string& bytes) {
  // An odd trailing byte is left out: 5 bytes give 2 values.
  std::vector<int> values(bytes.size() / 2);
  for (size_t i = 0; i < values.size(); ++i) {
    auto lo = static_cast<unsigned char>(bytes[2 * i]);
    auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
    // The uint16_t then int16_t casts give the signed value of the pattern: bytes FF FF give -1.
    values[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
  }
  return values;
}

ProcessResult runPythonScript(const std::string& script, const std::vector<std::string>& args) {
  // Callers pass the script relative to the project root, and their arguments follow it.
  std::vector<std::string> argv{python3Path(), projectRoot() + "/" + script};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv);
}

}  // namespace testsupport
