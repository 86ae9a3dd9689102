#pragma once
// The wave format record of RIFF WAVE files and wave devices, and its 18-byte file image.
#include <cstdint>
#include <string>

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_MULAW = 7;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int WAVE_FORMAT_IMAGE_BYTES = 18;
// An extensible "fmt " chunk holds the 16-byte GUID of its sub-format from this byte on.
constexpr int WAVE_FORMAT_SUBFORMAT_OFFSET = 24;
constexpr int WAVE_FORMAT_EXTENSIBLE_BYTES = WAVE_FORMAT_SUBFORMAT_OFFSET + 16;

struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};

// The little-endian image, field by field, as the "fmt " chunk stores it.
void waveFormatToImage(const WAVEFORMATEX& format, unsigned char image[WAVE_FORMAT_IMAGE_BYTES]);
WAVEFORMATEX waveFormatFromImage(const unsigned char image[WAVE_FORMAT_IMAGE_BYTES]);

// Whether the 16 bytes of an extensible format's sub-format name PCM samples.
bool isPcmSubFormat(const unsigned char* guid);
// The tag as messages name it, such as "format tag 6 (0x0006)".
std::string formatTagText(uint16_t tag);
