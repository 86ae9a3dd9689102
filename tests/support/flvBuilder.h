#pragma once
// Builds FLV files byte by byte, including malformed ones.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class FlvBuilder {
 public:
  explicit FlvBuilder(uint8_t version = 1);
  // Replaces the previous tag size before the first tag (0).
  FlvBuilder& firstPreviousSize(uint32_t size);
  FlvBuilder& tag(uint8_t type, const std::string& data, uint32_t timestamp = 0,
                  std::array<uint8_t, 3> streamId = {0, 0, 0});
  // An audio tag: the flags byte, then the payload.
  FlvBuilder& audio(uint8_t flags, const std::string& payload);
  FlvBuilder& video(const std::string& data);
  // Replaces the previous tag size that follows the last tag (11 + its data size).
  FlvBuilder& previousSize(uint32_t size);
  std::string bytes() const;

 private:
  struct Tag {
    std::string header;
    std::string data;
    uint32_t previousSize;
  };
  uint8_t m_version;
  uint32_t m_firstPreviousSize = 0;
  std::vector<Tag> m_tags;
};

// The file with the flags byte of every audio tag that has data replaced by flags; edited gets
// the number of such tags.
std::string withAudioFlags(std::string flv, uint8_t flags, int& edited);

// count pseudo-random bytes from the seed; any 64 bytes are a Nellymoser block.
std::string pseudoRandomBytes(size_t count, uint32_t seed);

}  // namespace testsupport
