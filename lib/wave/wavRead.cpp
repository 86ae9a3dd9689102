#include "audioFile.h"
#include "audioRead.h"
#include "fatalError.h"
#include "largeBuffer.h"

std::vector<int> wavRead(const char* fileName, int& sampleRate, int& bitsPerSample, int& channels) {
  audioFile wave(1, 8000, 8);
  if (!wave.readWavFile(fileName)) {
    fatalErrorf("Can't open wave file %s (line %d in %s)", fileName, 24, "lib\\audioFile");
  }
  int bits = wave.getBitsPerSample();
  // Other widths have no values to hand out (4-bit ADPCM would divide by zero below).
  if (bits != 8 && bits != 16) {
    fatalErrorf("Unsupported wave file %s: %d bits per sample (8 or 16 needed)", fileName, bits);
  }
  // The rate is divided by later.
  if (wave.getSampleRate() < 1 || wave.getChannels() == 0) {
    fatalErrorf("Unsupported wave file %s: sample rate %d, %d channels", fileName, wave.getSampleRate(),
                wave.getChannels());
  }
  std::vector<int> samples = largeVector<int>(wave.getDataBytes() / (bits / 8));
  wave.getData(samples.data(), static_cast<int>(samples.size()));
  sampleRate = wave.getSampleRate();
  bitsPerSample = bits;
  channels = wave.getChannels();
  return samples;
}
