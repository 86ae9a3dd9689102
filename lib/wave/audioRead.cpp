/*
 * Chooses an audio reader by the file name's extension and returns its samples, filling in the
 * format through the reference parameters; a name that no reader claims ends the process.
 */
#include "audioRead.h"

#include <cstring>
#include <initializer_list>

#include "fatalError.h"

namespace {

bool endsWithOneOf(const char* fileName, std::initializer_list<const char*> endings) {
  size_t length = strlen(fileName);
  // Names shorter than three characters never match. The comparison is exact, so "a.Wav" matches
  // no ending.
  if (length < 3) return false;
  const char* last3 = fileName + length - 3;
  for (const char* ending : endings) {
    if (strcmp(last3, ending) == 0) return true;
  }
  return false;
}

}  // namespace

bool isFlvName(const char* fileName) { return endsWithOneOf(fileName, {"flv", "FLV"}); }

std::vector<int> audioRead(const char* fileName, int& sampleRate, int& bitsPerSample, int& channels) {
  if (endsWithOneOf(fileName, {"wav", "WAV", "wa1", "WA1", "wa2", "WA2"})) {
    return wavRead(fileName, sampleRate, bitsPerSample, channels);
  }
  if (isFlvName(fileName)) return flvRead(fileName, sampleRate, bitsPerSample, channels);
  if (endsWithOneOf(fileName, {"raw", "RAW"})) {
    std::vector<int> samples = rawRead(fileName);
    // Raw files carry no header, so their format is fixed here.
    sampleRate = 16000;
    bitsPerSample = 16;
    channels = 1;
    return samples;
  }
  fatalErrorf("Cannot read audio file \"%s\" based on its extension name...", fileName);
}
