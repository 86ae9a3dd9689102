#pragma once
// Builds RIFF WAVE files byte by byte, including malformed ones.
#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// A chunk: the id, the size (the body's length unless overridden), the body and a zero pad byte
// after an odd body.
std::string riffChunk(const std::string& id, const std::string& body, std::optional<uint32_t> size = {});

// "RIFF", the size (4 + the chunks' length unless overridden), the form type and the chunks.
std::string riffForm(const std::string& chunks, std::optional<uint32_t> size = {},
                     const std::string& formType = "WAVE");

// A format body of `bytes` bytes (16, 18 or more): the seven fields, cut or zero-extended; the
// block align and byte rate follow from the other fields.
std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int bytes = 18,
                    uint16_t cbSize = 0);

// The 40-byte format body of an extensible format: tag 0xFFFE, cbSize 22, the valid bits, no
// channel mask and the GUID of the sub-format, which is the standard one of that format tag.
std::string extensibleFmtBody(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormatTag);

// A whole WAVE file with one "fmt " and one "data" chunk.
std::string waveFile(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data);

// Little-endian byte strings.
std::string le16(uint16_t v);
std::string le32(uint32_t v);

}  // namespace testsupport
