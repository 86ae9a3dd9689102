#include "waveFormat.h"

#include "byteOrder.h"

void waveFormatToImage(const WAVEFORMATEX& format, unsigned char image[WAVE_FORMAT_IMAGE_BYTES]) {
  putLe16(image, format.wFormatTag);
  putLe16(image + 2, format.nChannels);
  putLe32(image + 4, format.nSamplesPerSec);
  putLe32(image + 8, format.nAvgBytesPerSec);
  putLe16(image + 12, format.nBlockAlign);
  putLe16(image + 14, format.wBitsPerSample);
  putLe16(image + 16, format.cbSize);
}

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
