/*
 * Prints a one-line description of an FLV tag header, or of an audio or video flags byte, to
 * standard output. Each function maps a code through a switch and passes any unknown code to
 * flvCorruptExit.
 */
#include "flvPrint.h"

#include <cstdio>

// Types 8, 9 and 18 are the only ones accepted. The timestamp in milliseconds is printed in
// seconds, so 1500 prints as 1.500.
void flvPrintTag(const flvTagHeader& tag) {
  const char* name;
  switch (tag.type) {
    case 8: name = "audio"; break;
    case 9: name = "video"; break;
    case 18: name = "meta"; break;
    default: flvCorruptExit("bad tag type");
  }
  printf("read %s tag, body_len = %d, timestamp = %.3f\n", name, static_cast<int>(tag.dataSize),
         tag.timestamp / 1000.0);
}

void flvPrintAudioFormat(uint8_t flags) {
  static const double kRates[] = {5.5, 11, 22, 44};
  const char* format;
  // The high nibble is the format, bit 0 means stereo, bit 1 means 16-bit, and bits 2-3 index
  // kRates. For example, 0x2E is MP3, mono, 16-bit, 44kHz.
  switch (flags >> 4) {
    case 0: format = "uncompressed"; break;
    case 1: format = "ADPCM"; break;
    case 2: format = "MP3"; break;
    case 5: format = "Nellymoser 8kHz mono"; break;
    case 6: format = "Nellymoser"; break;
    default: flvCorruptExit("unknown audio format");
  }
  printf("audio format: %s, %d-bit samples, %.02fkHz, %s\n", (flags & 1) ? "stereo" : "mono", (flags & 2) ? 16 : 8,
         kRates[(flags >> 2) & 3], format);
}

void flvPrintVideoFormat(uint8_t flags) {
  const char* codec;
  // The low nibble is the codec and the high nibble the frame type; both must be known.
  switch (flags & 15) {
    case 2: codec = "Sorensen H.263"; break;
    case 3: codec = "Screen Video"; break;
    case 4: codec = "On2 VP6"; break;
    default: flvCorruptExit("unknown video codec");
  }
  const char* frameType;
  switch (flags >> 4) {
    case 1: frameType = "keyframe"; break;
    case 2: frameType = "inter frame"; break;
    case 3: frameType = "disposable inter frame"; break;
    default: flvCorruptExit("unknown video frametype");
  }
  printf("video format: %s %s\n", codec, frameType);
}
