#pragma once
// Reads the Nellymoser audio of an FLV file into 16-bit samples.
#include <cstdint>
#include <functional>

struct flvHeader {
  unsigned char signature[3];
  uint8_t version;
  uint8_t flags;
  uint32_t headerSize;
};

struct flvTagHeader {
  uint8_t type;
  uint32_t dataSize;
  uint32_t timestamp;
  unsigned char streamId[3];
};

struct flvAudioFormat {
  uint8_t stereo;
  uint8_t bitsPerSample;  // as declared by the flags byte
  uint8_t rateCode;       // 5, 8, 11, 22 or 44
};

constexpr int FLV_HEADER_BYTES = 9;
constexpr int FLV_TAG_HEADER_BYTES = 11;
constexpr int FLV_BLOCK_BYTES = 64;
constexpr int FLV_BLOCK_SAMPLES = 256;

// The source name in this reader's messages; each program links its own definition.
extern const char flvSourceName[];

// Sees the samples that the audio tags hold (256 per whole block) and the rate of the first
// audio tag, before any block is decoded; false refuses the file. Not asked when the first audio
// tag is not Nellymoser.
using flvLengthCheck = std::function<bool(int64_t sampleCount, int sampleRate)>;

// Decodes every Nellymoser block of the file. Null when no sample was decoded; each output
// pointer may be null. Ends the process (status 255) on a corrupt or non-Nellymoser file.
// A file that accept refuses is not decoded: null, nothing printed, outputs not written.
short* flvDecode(const char* fileName, int* sampleRate, int* bitsPerSample, int* sampleCount, int* channels,
                 const flvLengthCheck& accept = nullptr);
void flvFree(short* samples);

int flvReadHeader(flvHeader& header, const unsigned char* bytes);
// Ends the process when the stream id's second or third byte is set.
int flvReadTagHeader(flvTagHeader& tag, const unsigned char* bytes);
// Ends the process for a sound format other than 5 and 6.
void flvParseAudioFlags(flvAudioFormat& format, uint8_t flags);
[[noreturn]] void flvCorruptExit(const char* reason);

// A decoded sample, scaled to 16 bits, as a sample: saturated and truncated toward zero.
short flvSampleFromScaled(float scaled);

// The walk over a file image, which reports instead of ending the process.
enum class flvWalkStatus {
  decoded,          // samples (possibly none) and the format of the first audio tag
  emptyFile,
  unknownFormat,    // not "FLV" version 1, or shorter than its header
  corrupt,          // reason says why
  notNellymoser,
  decoderFailed,
  outOfMemory,
  refusedLength,    // the length check refused the audio before decoding
};

struct flvWalkResult {
  flvWalkStatus status = flvWalkStatus::decoded;
  const char* reason = "";
  short* samples = nullptr;  // malloc'd; only with status decoded
  int sampleCount = 0;
  bool audioSeen = false;    // an audio tag with data set the format
  uint8_t audioFlags = 0;    // its flags byte
  int sampleRate = 0;
  int bitsPerSample = 0;     // as the flags declare; the samples are 16-bit all the same
  int channels = 0;
};

flvWalkResult flvWalk(const unsigned char* image, int64_t size, const flvLengthCheck& accept = nullptr);
