/*
 * Decodes the audio of the FLV file with flvDecode, widens the samples to int and writes them as a
 * WAVE file through audioFile, printing progress on standard output.
 */
#include "runTagAudioDump.h"

#include <cstdio>
#include <cstdlib>

#include "audioFile.h"
#include "fatalError.h"
#include "flvimpl.h"
#include "largeBuffer.h"

int runTagAudioDump(int argc, char** argv) {
  if (argc != 3) {
    // perror appends the text of the current errno to the usage line on standard error.
    perror("Usage: tagAudioDump inputFile.flv outputFile.wav");
    return -1;
  }
  const char* input = argv[1];
  const char* output = argv[2];
  printf("Reading %s...\n", input);
  int sampleRate = 0, bitsPerSample = 0, sampleCount = 0, channels = 0;
  short* samples = flvDecode(input, &sampleRate, &bitsPerSample, &sampleCount, &channels);
  if (samples == nullptr) {
    printf("%s has a size of zero!\n", input);
    return -1;
  }
  // Any channel count other than 1 is printed as stereo.
  printf("%s, nbits=%d, fs=%d, waveLen=%d\n", channels == 1 ? "mono" : "stereo", bitsPerSample, sampleRate,
         sampleCount);

  int* values = static_cast<int*>(malloc(static_cast<size_t>(sampleCount) * sizeof(int)));
  if (values == nullptr) {
    flvFree(samples);
    fatalErrorf("Out of memory reading %s", input);
  }
  adviseLargeBuffer(values, static_cast<size_t>(sampleCount) * sizeof(int));
  // The decoded buffer is released right after the copy, before the WAVE file is built.
  for (int i = 0; i < sampleCount; ++i) values[i] = samples[i];
  flvFree(samples);

  audioFile wave(1, 8000, 8);
  wave.setFormat(1, sampleRate, static_cast<uint16_t>(bitsPerSample));
  wave.setData(values, sampleCount);
  free(values);
  printf("Saving \"%s\"...\n", output);
  if (!wave.writeWavFile(output, false)) {
    printf("Cannot write wav file!\n");
    return 1;
  }
  return 0;
}
