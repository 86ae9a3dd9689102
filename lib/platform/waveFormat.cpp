/*
 * Converts the wave format record to and from its 18-byte little-endian file image, recognises the
 * PCM sub-format of extensible formats, and names format tags for messages.
 */
#include "waveFormat.h"

#include <cstdio>
#include <cstring>

#include "byteOrder.h"

void waveFormatToImage(const WAVEFORMATEX& format, unsigned char image[WAVE_FORMAT_IMAGE_BYTES]) {
  // Offsets: tag 0, channels 2, rate 4, average bytes 8, block align 12, bits 14, cbSize 16,
  // ending at byte 18.
  putLe16(image, format.wFormatTag);
  putLe16(image + 2, format.nChannels);
  putLe32(image + 4, format.nSamplesPerSec);
  putLe32(image + 8, format.nAvgBytesPerSec);
  putLe16(image + 12, format.nBlockAlign);
  putLe16(image + 14, format.wBitsPerSample);
  putLe16(image + 16, format.cbSize);
}

// Reads exactly the layout waveFormatToImage writes, so the two round-trip.
WAVEFORMATEX waveFormatFromImage(const unsigned char image[WAVE_FORMAT_IMAGE_BYTES]) {
  WAVEFORMATEX format;
  format.wFormatTag = readLe16(image);
  format.nChannels = readLe16(image + 2);
  format.nSamplesPerSec = readLe32(image + 4);
  format.nAvgBytesPerSec = readLe32(image + 8);
  format.nBlockAlign = readLe16(image + 12);
  format.wBitsPerSample = readLe16(image + 14);
  format.cbSize = readLe16(image + 16);
  return format;
}

bool isPcmSubFormat(const unsigned char* guid) {
  // KSDATAFORMAT_SUBTYPE_PCM, 00000001-0000-0010-8000-00AA00389B71, as the file stores it.
  static const unsigned char kPcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                         0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  // guid must point at 16 readable bytes.
  return std::memcmp(guid, kPcm, sizeof kPcm) == 0;
}

std::string formatTagText(uint16_t tag) {
  char text[40];
  // The longest text, for tag 65535, is "format tag 65535 (0xFFFF)", 25 characters, well within
  // 40.
  snprintf(text, sizeof text, "format tag %u (0x%04X)", static_cast<unsigned>(tag), static_cast<unsigned>(tag));
  return text;
}
