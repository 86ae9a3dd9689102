/*
 * Assembles RIFF WAVE bytes from little-endian fields. riffChunk and riffForm fill in sizes unless
 * a size is given, and fmtBody derives the block align and byte rate. waveFile combines them into
 * one well-formed file.
 */
#include "riffBuilder.h"

namespace testsupport {

// The low byte comes first.
std::string le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string le32(uint32_t v) { return le16(static_cast<uint16_t>(v & 0xFFFF)) + le16(static_cast<uint16_t>(v >> 16)); }

std::string riffChunk(const std::string& id, const std::string& body, std::optional<uint32_t> size) {
  // An overridden size changes only the size field. The pad byte after an odd body is never
  // counted in the size.
  std::string chunk = id + le32(size.value_or(static_cast<uint32_t>(body.size()))) + body;
  if (body.size() % 2) chunk.push_back('\0');
  return chunk;
}

std::string riffForm(const std::string& chunks, std::optional<uint32_t> size, const std::string& formType) {
  // The default size counts the four bytes of the form type plus the chunks.
  return "RIFF" + le32(size.value_or(static_cast<uint32_t>(4 + chunks.size()))) + formType + chunks;
}

std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int bytes, uint16_t cbSize) {
  // The block align is channels * bits / 8 with integer division, so 2 channels of 16 bits give 4
  // and, at 44100 Hz, a byte rate of 176400.
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  std::string body = le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits) +
                     le16(cbSize);
  // The seven fields take 18 bytes; 16 drops cbSize, and any larger size pads with zeros.
  body.resize(static_cast<size_t>(bytes), '\0');
  return body;
}

std::string extensibleFmtBody(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormatTag) {
  static const std::string kGuidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  // 18 + 2 + 4 + 2 + 14 makes 40 bytes. The sub-format tag and the fixed 14-byte tail together
  // form the 16-byte GUID.
  return fmtBody(0xFFFE, channels, rate, bits, 18, 22) + le16(bits) + le32(0) + le16(subFormatTag) + kGuidTail;
}

std::string waveFile(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
  // The format body uses the default 18 bytes with a cbSize of 0.
  return riffForm(riffChunk("fmt ", fmtBody(tag, channels, rate, bits)) + riffChunk("data", data));
}

}  // namespace testsupport
