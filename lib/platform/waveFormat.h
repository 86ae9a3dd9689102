#pragma once
// The wave format record of RIFF WAVE files and wave devices, and its 18-byte file image.
#include <cstdint>

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_MULAW = 7;
constexpr int WAVE_FORMAT_IMAGE_BYTES = 18;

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
