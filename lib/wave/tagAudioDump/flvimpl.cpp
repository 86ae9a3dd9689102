/*
 * Decodes the Nellymoser audio of an FLV file held whole in memory. flvWalk walks the tags twice
 * with tagCursor. surveyAudio first counts the blocks and finds the rate of the first audio tag,
 * so the length check and one allocation happen before any decoding. The second walk takes the
 * format from the first audio tag, requires every later audio tag to repeat its flag byte, and
 * decodes each block into 16-bit samples. flvDecode reads the file, runs the walk and turns its
 * status into a message, a null result or the end of the process.
 */
#include "flvimpl.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "byteOrder.h"
#include "largeBuffer.h"
#include "nellymoserDecoder.h"
#include "textFile.h"

namespace {

constexpr uint8_t kAudioTag = 8;

// Reads the type byte, a 24-bit big-endian size and timestamp, and then three bytes from offset 8
// as the stream id; byte 7 is not read.
void parseTagHeader(flvTagHeader& tag, const unsigned char* bytes) {
  tag.type = bytes[0];
  tag.dataSize = readBe24(bytes + 1);
  tag.timestamp = readBe24(bytes + 4);
  memcpy(tag.streamId, bytes + 8, 3);
}

// Only the last two stream-id bytes are checked.
bool paddingClear(const flvTagHeader& tag) { return tag.streamId[1] == 0 && tag.streamId[2] == 0; }

bool isNellymoser(uint8_t flags) {
  // The format is the high nibble of the flag byte.
  int soundFormat = flags >> 4;
  return soundFormat == 5 || soundFormat == 6;
}

[[noreturn]] void notNellymoserExit() {
  fprintf(stderr, "stream is not Nellymoser\n");
  exit(-1);
}

int rateFromCode(uint8_t rateCode) {
  switch (rateCode) {
    case 5: return 5500;
    case 8: return 8000;
    case 11: return 11025;
    case 22: return 22050;
    // Any other code, including the 44 that flvParseAudioFlags can give, yields 44100 Hz.
    default: return 44100;
  }
}

// Steps over the tags of a file image, checking the previous tag sizes, the stream ids and
// that every field lies inside the image.
class tagCursor {
 public:
  tagCursor(const unsigned char* image, int64_t size) : m_image(image), m_size(size) {}

  // The next tag and its data; false at the end of the walk, with the reason of a corrupt file
  // in failure (else null).
  bool next(flvTagHeader& tag, const unsigned char*& data, const char*& failure) {
    // Reset on each call, so the reason is valid only right after the call that ended the loop.
    failure = nullptr;
    if (m_pos >= m_size) return false;
    if (m_size - m_pos < 4) return fail("truncated file", failure);
    // Each tag is preceded by the 4-byte size of the tag before it: 0 before the first tag, and
    // header bytes plus data size after that. A walk that ends right after such a field ends
    // without failure.
    if (readBe32(m_image + m_pos) != m_expectedPrevious) return fail("tag size check failed", failure);
    m_pos += 4;
    if (m_pos >= m_size) return false;
    if (m_size - m_pos < FLV_TAG_HEADER_BYTES) return fail("truncated file", failure);
    parseTagHeader(tag, m_image + m_pos);
    if (!paddingClear(tag)) return fail("tag padding ignored", failure);
    int64_t dataStart = m_pos + FLV_TAG_HEADER_BYTES;
    // Compared as a remaining length so that a large declared size cannot overflow the position.
    if (m_size - dataStart < tag.dataSize) return fail("truncated file", failure);
    data = m_image + dataStart;
    m_pos = dataStart + tag.dataSize;
    m_expectedPrevious = FLV_TAG_HEADER_BYTES + tag.dataSize;
    return true;
  }

 private:
  bool fail(const char* reason, const char*& failure) {
    failure = reason;
    // Moving to the end makes every later call return false.
    m_pos = m_size;
    return false;
  }

  const unsigned char* m_image;
  int64_t m_size;
  // The walk starts right after the fixed file header, whatever header size that header declares.
  int64_t m_pos = FLV_HEADER_BYTES;
  uint32_t m_expectedPrevious = 0;
};

int64_t blocksOf(const flvTagHeader& tag) {
  // The flag byte belongs to no block and a partial last block is dropped, so a tag of one flag
  // byte plus two and a half blocks yields 2.
  return tag.type == kAudioTag && tag.dataSize > 0 ? (tag.dataSize - 1) / FLV_BLOCK_BYTES : 0;
}

int rateOfFlags(uint8_t flags) {
  flvAudioFormat format;
  flvParseAudioFlags(format, flags);
  return rateFromCode(format.rateCode);
}

struct audioExtent {
  int64_t blocks = 0;  // that the walk can decode at most, so the result is allocated once
  int rate = 0;        // of the first audio tag; 0 when there is none or it is not Nellymoser
};

audioExtent surveyAudio(const unsigned char* image, int64_t size) {
  tagCursor cursor(image, size);
  flvTagHeader tag;
  const unsigned char* data;
  const char* failure;
  audioExtent audio;
  bool audioSeen = false;
  // Structural failures are ignored here; the decoding walk meets and reports them.
  while (cursor.next(tag, data, failure)) {
    if (!audioSeen && tag.type == kAudioTag && tag.dataSize > 0) {
      audioSeen = true;
      if (isNellymoser(data[0])) audio.rate = rateOfFlags(data[0]);
    }
    // Every audio tag counts, so the total bounds what the decoding walk can fill.
    audio.blocks += blocksOf(tag);
  }
  return audio;
}

flvWalkResult stopped(flvWalkResult& result, flvWalkStatus status, const char* reason = "") {
  // Any partial samples are freed, so a stopped walk never returns a buffer.
  free(result.samples);
  result.samples = nullptr;
  result.sampleCount = 0;
  result.status = status;
  result.reason = reason;
  return result;
}

}  // namespace

int flvReadHeader(flvHeader& header, const unsigned char* bytes) {
  memcpy(header.signature, bytes, 3);
  header.version = bytes[3];
  header.flags = bytes[4];
  header.headerSize = readBe32(bytes + 5);
  return FLV_HEADER_BYTES;
}

int flvReadTagHeader(flvTagHeader& tag, const unsigned char* bytes) {
  parseTagHeader(tag, bytes);
  if (!paddingClear(tag)) flvCorruptExit("tag padding ignored");
  return FLV_TAG_HEADER_BYTES;
}

void flvParseAudioFlags(flvAudioFormat& format, uint8_t flags) {
  // Bit 1 selects 16 bits. For example, flags 0x6A are format 6 with (0x6A >> 2) & 3 = 2, which
  // gives rate code 22 (22050 Hz), 16 bits and mono.
  format.bitsPerSample = (flags & 2) ? 16 : 8;
  switch (flags >> 4) {
    case 5:
      format.stereo = 0;
      format.rateCode = 8;
      break;
    case 6: {
      static const uint8_t kRateCodes[] = {5, 11, 22, 44};
      format.stereo = flags & 1;
      format.rateCode = kRateCodes[(flags >> 2) & 3];
      break;
    }
    default:
      // Any other format ends the process.
      notNellymoserExit();
  }
}

void flvCorruptExit(const char* reason) {
  fprintf(stderr, "Corrupt file (%s)\n", reason);
  exit(-1);
}

void flvFree(short* samples) {
  if (samples != nullptr) free(samples);
}

short flvSampleFromScaled(float scaled) {
  // A decoded 1.0 scales to 32768 and is clamped to 32767.
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  // Checked after the range tests, both of which NaN fails; within range, the cast truncates
  // toward zero.
  if (std::isnan(scaled)) return 0;
  return static_cast<short>(scaled);
}

flvWalkResult flvWalk(const unsigned char* image, int64_t size, const flvLengthCheck& accept) {
  flvWalkResult result;
  // Empty and non-FLV images get different statuses, so flvDecode can warn about the first and
  // report the second.
  if (size <= 0) return stopped(result, flvWalkStatus::emptyFile);
  flvHeader header;
  if (size < FLV_HEADER_BYTES) return stopped(result, flvWalkStatus::unknownFormat);
  flvReadHeader(header, image);
  if (memcmp(header.signature, "FLV", 3) != 0 || header.version != 1) {
    return stopped(result, flvWalkStatus::unknownFormat);
  }

  const audioExtent audio = surveyAudio(image, size);
  int64_t capacity = audio.blocks * FLV_BLOCK_SAMPLES;
  // The check runs only when the first audio tag is Nellymoser, the only case in which a rate is
  // known.
  if (accept && audio.rate > 0 && !accept(capacity, audio.rate)) return stopped(result, flvWalkStatus::refusedLength);
  // The count must fit the int sampleCount.
  if (capacity > INT_MAX) return stopped(result, flvWalkStatus::outOfMemory);
  if (capacity > 0) {
    result.samples = static_cast<short*>(malloc(static_cast<size_t>(capacity) * sizeof(short)));
    if (result.samples == nullptr) return stopped(result, flvWalkStatus::outOfMemory);
    adviseLargeBuffer(result.samples, static_cast<size_t>(capacity) * sizeof(short));
  }

  nellymoserDecoder decoder;
  tagCursor cursor(image, size);
  flvTagHeader tag;
  const unsigned char* data;
  const char* failure;
  int64_t count = 0;
  while (cursor.next(tag, data, failure)) {
    if (tag.type != kAudioTag || tag.dataSize == 0) continue;
    if (!result.audioSeen) {
      // The first audio tag fixes the format for the whole stream.
      if (!isNellymoser(data[0])) return stopped(result, flvWalkStatus::notNellymoser);
      flvAudioFormat format;
      flvParseAudioFlags(format, data[0]);
      result.audioFlags = data[0];
      result.audioSeen = true;
      result.channels = format.stereo + 1;
      result.bitsPerSample = format.bitsPerSample;
      result.sampleRate = rateFromCode(format.rateCode);
      if (!decoder.open(result.sampleRate)) return stopped(result, flvWalkStatus::decoderFailed);
    } else if (data[0] != result.audioFlags) {
      return stopped(result, flvWalkStatus::corrupt, "changed audio format midstream");
    }
    const unsigned char* block = data + 1;
    // The capacity bound keeps every write inside the buffer sized by the survey.
    for (int64_t b = blocksOf(tag); b > 0 && count + FLV_BLOCK_SAMPLES <= capacity; --b, block += FLV_BLOCK_BYTES) {
      short* out = result.samples + count;
      switch (decoder.decode(block)) {
        case nellymoserDecoder::blockResult::unusable:
          return stopped(result, flvWalkStatus::decoderFailed);
        case nellymoserDecoder::blockResult::refused:
          // A refused block becomes silence of the same length, so later samples keep their time.
          memset(out, 0, FLV_BLOCK_SAMPLES * sizeof(short));
          break;
        case nellymoserDecoder::blockResult::decoded: {
          const float* decoded = decoder.samples();
          // Decoded floats lie on a +-1.0 scale and are scaled by 32768, then clamped into 16
          // bits.
          for (int i = 0; i < FLV_BLOCK_SAMPLES; ++i) out[i] = flvSampleFromScaled(decoded[i] * 32768.0f);
          break;
        }
      }
      count += FLV_BLOCK_SAMPLES;
    }
  }
  // A corrupt tag found anywhere discards all the decoded samples.
  if (failure != nullptr) return stopped(result, flvWalkStatus::corrupt, failure);
  result.sampleCount = static_cast<int>(count);
  // A walk with no audio succeeds with a null buffer and a count of 0.
  if (count == 0) {
    free(result.samples);
    result.samples = nullptr;
  }
  return result;
}

short* flvDecode(const char* fileName, int* sampleRate, int* bitsPerSample, int* sampleCount, int* channels,
                 const flvLengthCheck& accept) {
  if (fileName == nullptr) {
    perror("flv_flvFile is NULL");
    return nullptr;
  }
  int64_t size = 0;
  FILE* file = fileOpen(fileName, "rb", &size);
  if (file == nullptr) {
    perror("flv_fopen");
    return nullptr;
  }
  // Too large for one read: errno is set so the perror below reports it, and no buffer is
  // allocated.
  if (size > INT_MAX) errno = EFBIG;
  unsigned char* image = nullptr;
  // One byte is allocated for an empty file, so that an empty file is not taken for a failed
  // allocation.
  if (size <= INT_MAX) image = static_cast<unsigned char*>(malloc(size > 0 ? static_cast<size_t>(size) : 1));
  if (image == nullptr) {
    fclose(file);
    perror("flv_malloc");
    return nullptr;
  }
  // The walk covers only what was read, in case the file shrank after it was measured.
  int64_t bytesRead = static_cast<int64_t>(fread(image, 1, static_cast<size_t>(size), file));
  fclose(file);
  flvWalkResult result = flvWalk(image, bytesRead, accept);
  free(image);

  switch (result.status) {
    case flvWalkStatus::emptyFile:
      if (sampleRate) *sampleRate = 0;
      if (bitsPerSample) *bitsPerSample = 0;
      if (sampleCount) *sampleCount = 0;
      if (channels) *channels = 1;
      printf("Warning: flvFileSize=0! (line %d of %s)\n", 310, flvSourceName);
      return nullptr;
    case flvWalkStatus::unknownFormat:
      fprintf(stderr, "Unknown file format!\n");
      return nullptr;
    case flvWalkStatus::outOfMemory:
      errno = ENOMEM;
      perror("flv_malloc");
      return nullptr;
    case flvWalkStatus::refusedLength:
      return nullptr;
    // These three cases end the process with status 255 through exit(-1).
    case flvWalkStatus::corrupt:
      flvCorruptExit(result.reason);
    case flvWalkStatus::notNellymoser:
      notNellymoserExit();
    case flvWalkStatus::decoderFailed:
      fprintf(stderr, "Cannot open the Nellymoser decoder\n");
      exit(-1);
    case flvWalkStatus::decoded:
      break;
  }
  // With no audio tag, the rate, bits and channels are left untouched, and only the count (0) is
  // written.
  if (result.audioSeen) {
    if (sampleRate) *sampleRate = result.sampleRate;
    if (bitsPerSample) *bitsPerSample = result.bitsPerSample;
    if (channels) *channels = result.channels;
  }
  if (sampleCount) *sampleCount = result.sampleCount;
  return result.samples;
}
