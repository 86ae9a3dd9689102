/*
 * Reads the WAVE file at 16000 Hz, derives the pitch parameters and finds speech end points by
 * volume. It then runs segment2pitch on each begin and end pair, so every segment's pitches land
 * in the slots of its own frames within pitch.
 */
#include "wavFile2pitch.h"

#include <cstdio>

#include "epdByVolTh.h"
#include "errorReport.h"
#include "frameGeometry.h"
#include "pitchParam.h"
#include "segment2pitch.h"
#include "wavRead16k.h"

namespace epdpitch {

int wavFile2pitch(std::vector<double>& pitch, const char* path, bool& failed) {
  const epdVolThParam prm;
  wavReadResult read = wavRead16k(path);
  if (!read.ok()) {
    reportError("epdPitch: cannot read %s: %s\n", path, read.failure.c_str());
    failed = true;
    return -1;
  }
  // The samples are widened to int, and the int16_t copy is released.
  const std::vector<int> wave(read.samples.begin(), read.samples.end());
  read.samples = {};
  const int waveLen = static_cast<int>(wave.size());

  pitchParam pp;
  // read.fs is the struct's 16000, which decoding leaves as it is, matching the converted samples.
  pitchParamInitDefault(pp, read.fs, read.nbits);
  printf("PP.ppcIndexDiffWeight=%d\n", pp.ppcIndexDiffWeight);

  const int frameCount = sampleNum2frameNum(waveLen, prm.frameSize, prm.overlap);
  // A short file still goes on, so the volume and threshold files are still written, and pitch
  // stays empty.
  if (frameCount < 1) {
    reportError("epdPitch: %s too short: %d samples at 16000 Hz, at least %d needed\n", path, waveLen, prm.frameSize);
    failed = true;
  }
  pitch.assign(frameCount > 0 ? frameCount : 0, 0.0);

  // Speech and pause alternate, so the frames hold at most frameCount + 1 end points.
  std::vector<int> epIndex(pitch.size() + 1);
  bool filesWritten = true;
  const int epCount = epdByVolTh(wave.data(), waveLen, prm, epIndex.data(), static_cast<int>(epIndex.size()), filesWritten);
  if (!filesWritten) failed = true;
  printf("epCount=%d\n", epCount);
  for (int i = 0; i < epCount; ++i) printf("epIndex[%d]=%d\n", i, epIndex[i]);

  const int hop = prm.frameSize - prm.overlap;
  for (int k = 0; k + 1 < epCount; k += 2) {
    // The first sample of the begin frame through the last sample of the end frame. Example with
    // hop 320: pair 2, 4 spans samples 640 to 1791.
    const int first = hop * epIndex[k], last = hop * epIndex[k + 1] + prm.frameSize - 1;
    printf("beginSampleIndex=%d, endSampleIndex=%d\n", first, last);
    // The offset epIndex[k] makes the segment's frame 0 write into the wave's frame epIndex[k].
    segment2pitch(wave.data() + first, last - first + 1, pp, pitch.data() + epIndex[k]);
  }
  return static_cast<int>(pitch.size());
}

}  // namespace epdpitch
