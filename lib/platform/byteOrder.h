/*
 * Helpers that build and split integers one byte at a time with shifts; floats go through their
 * 32-bit pattern with memcpy. The readers need at least the field's width of bytes at p, put*
 * writes into a buffer, and append* grows a string.
 */
#pragma once
// Field-by-field decoding and encoding of binary formats, independent of the host's byte order.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

// The float helpers copy four bytes straight into a float, which is only right for this layout.
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "binary formats hold IEEE single-precision floats");

// The bytes are promoted to int before the shift, so a byte above 0x7F keeps all its bits.
inline uint16_t readLe16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The same four bytes read as two's complement: FF FF FF FF gives -1.
inline int32_t readLeInt32(const unsigned char* p) { return static_cast<int32_t>(readLe32(p)); }
inline float readLeFloat(const unsigned char* p) {
  uint32_t bits = readLe32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline uint32_t readBe32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
// Three bytes, most significant first; the top byte of the result is always 0.
inline uint32_t readBe24(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | static_cast<uint32_t>(p[2]);
}

inline void putLe16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void putLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

inline void appendLe16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline void appendLe32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
inline void appendLeFloat(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  appendLe32(out, bits);
}
