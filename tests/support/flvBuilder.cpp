/*
 * Serialises FLV files from tags kept as separate header, data and previous-size parts, so any
 * field can be made inconsistent before bytes() joins them. A scanner rewrites the audio flags of
 * a finished file, and a seeded generator supplies filler payloads.
 */
#include "flvBuilder.h"

namespace testsupport {

namespace {

// Big-endian encoding of the low bytes of v, most significant first: be(0x0102, 3) gives 00 01 02.
std::string be(uint32_t v, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

}  // namespace

FlvBuilder::FlvBuilder(uint8_t version) : m_version(version) {}

FlvBuilder& FlvBuilder::firstPreviousSize(uint32_t size) {
  m_firstPreviousSize = size;
  return *this;
}

FlvBuilder& FlvBuilder::tag(uint8_t type, const std::string& data, uint32_t timestamp,
                            std::array<uint8_t, 3> streamId) {
  std::string header(1, static_cast<char>(type));
  // The timestamp's low 24 bits come first and its top byte follows as the extended byte:
  // 0x01020304 gives 02 03 04, then 01.
  header += be(static_cast<uint32_t>(data.size()), 3) + be(timestamp & 0xFFFFFF, 3);
  header.push_back(static_cast<char>(timestamp >> 24));
  for (uint8_t b : streamId) header.push_back(static_cast<char>(b));
  // 11 is the tag header length: type, three size bytes, four timestamp bytes and three stream id
  // bytes.
  m_tags.push_back({header, data, static_cast<uint32_t>(11 + data.size())});
  return *this;
}

FlvBuilder& FlvBuilder::audio(uint8_t flags, const std::string& payload) {
  return tag(8, std::string(1, static_cast<char>(flags)) + payload);
}

FlvBuilder& FlvBuilder::video(const std::string& data) { return tag(9, data); }

FlvBuilder& FlvBuilder::previousSize(uint32_t size) {
  // Needs at least one tag, and only the tag added last is affected.
  m_tags.back().previousSize = size;
  return *this;
}

std::string FlvBuilder::bytes() const {
  std::string out = "FLV";
  out.push_back(static_cast<char>(m_version));
  // Flags byte 4 marks audio only; the 9 that follows is the header length, so the first previous
  // size starts at offset 9.
  out.push_back('\x04');
  out += be(9, 4) + be(m_firstPreviousSize, 4);
  for (const Tag& t : m_tags) out += t.header + t.data + be(t.previousSize, 4);
  return out;
}

std::string withAudioFlags(std::string flv, uint8_t flags, int& edited) {
  auto be = [&](size_t at, int n) {
    size_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(flv[at + i]);
    return v;
  };
  edited = 0;
  // After the header and the first previous tag size: tag header, data, previous tag size.
  for (size_t pos = be(5, 4) + 4; pos + 11 < flv.size();) {
    size_t size = be(pos + 1, 3);
    // Tags with empty data have no flags byte and are skipped; the loop condition makes sure the
    // byte at pos + 11 exists.
    if (flv[pos] == 8 && size > 0) {
      flv[pos + 11] = static_cast<char>(flags);
      ++edited;
    }
    // Steps by the declared data size, not by the stored previous size, so a wrong previous size
    // does not move the walk.
    pos += 11 + size + 4;
  }
  return flv;
}

std::string pseudoRandomBytes(size_t count, uint32_t seed) {
  std::string out(count, '\0');
  // Spreads the seed with a multiplicative hash, then runs a linear congruential generator and
  // keeps the top byte of each state.
  uint32_t state = seed * 2654435761u + 1;
  for (char& c : out) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return out;
}

}  // namespace testsupport
