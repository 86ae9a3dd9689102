#include "audioFile.h"
#include "audioRead.h"
#include "fatalError.h"
#include "recordingLength.h"

std::vector<int> wavRead(const char* fileName, int& sampleRate, int& bitsPerSample, int& channels) {
  audioFile wave(1, 8000, 8);
  std::vector<int> samples;
  // Judged from the header: a few bytes that declare a very low rate would otherwise take
  // gigabytes before the preparation could refuse them.
  int64_t instants = 0, rate = 0;
  auto fits = [&](const WAVEFORMATEX& format, int values) {
    if (format.nChannels == 0 || format.nSamplesPerSec == 0) return true;  // refused below
    instants = values / format.nChannels;
    rate = format.nSamplesPerSec;
    return recordingFits(instants, rate);
  };
  if (!wave.readWavSamples(fileName, samples, fits)) {
    refuseOverlongRecording(fileName, instants, rate);
    fatalErrorf("Can't open wave file %s (line %d in %s)", fileName, 24, "lib\\audioFile");
  }
  int bits = wave.getBitsPerSample();
  // Other widths have no values to hand out.
  if (bits != 8 && bits != 16) {
    fatalErrorf("Unsupported wave file %s: %d bits per sample (8 or 16 needed)", fileName, bits);
  }
  // Samples of another coding would be read as PCM and scored as noise.
  if (wave.getFormatTag() != WAVE_FORMAT_PCM) {
    fatalErrorf("Unsupported wave file %s: %s, PCM (1) or mu-law (7) needed", fileName,
                formatTagText(wave.getFormatTag()).c_str());
  }
  // The rate is divided by later.
  if (wave.getSampleRate() < 1 || wave.getChannels() == 0) {
    fatalErrorf("Unsupported wave file %s: sample rate %d, %d channels", fileName, wave.getSampleRate(),
                wave.getChannels());
  }
  sampleRate = wave.getSampleRate();
  bitsPerSample = bits;
  channels = wave.getChannels();
  return samples;
}
