/*
 * Turns a recording into MFCC feature frames limited to its speech. wave2feature can find the
 * speech span by end-point detection, snaps it to the feature frame grid with featureSpanOf, runs
 * the mel front end on just that slice and copies the features out. It then stops the run when
 * there are no frames or too many. The configuration file is checked for existence first and its
 * frame shift after the front end has read it. beginFrame tells the caller where feature frame 0
 * lies in the recording.
 */
#include <algorithm>
#include <cstdio>

#include "CMel.h"
#include "epdByVol.h"
#include "fatalError.h"
#include "featureFit.h"
#include "fileUtil.h"
#include "frameGeometry.h"
#include "melGeometry.h"
#include "numberUtil.h"
#include "recogTask.h"
#include "stopwatch.h"
#include "wave2feature.h"

namespace {

// Upper bound on feature frames per run: 400 seconds at a 160-sample shift at 16000 Hz.
constexpr int kMaxFrameNum = 40000;
// Volumes, pitch and the seconds of the XML all count frames of this many samples at 16000 Hz.
constexpr int kFrameShift = 160;
constexpr int kFrameShiftRate = 16000;
const char kSource[] = "lib\\recogTask";

// The centre samples of the first and last speech frames; fatal when there is no speech.
void speechSpan(const recogParam& param, const int* samples, int sampleCount, int sampleRate, int* beginSample,
                int* endSample) {
  // The end-point parameters follow the recording's rate, not the feature configuration.
  epdParam prm;
  epdParamSet(sampleRate, prm);
  std::vector<segment> segments = epdByVolHod(samples, sampleCount, sampleRate, prm);
  if (segments.empty()) {
    fatalErrorf("Error: End-point detection found no speech in \"%s\" (line %d in %s)", param.wavFile.c_str(),
                30, kSource);
  }
  *beginSample = frameIndex2sampleIndex(segments.front().begin, prm.frameSize, prm.overlap);
  *endSample = frameIndex2sampleIndex(segments.back().end, prm.frameSize, prm.overlap);
}

void checkFrameShift(const CMel& mel, int sampleRate, const char* configPath) {
  // Only 16000 Hz recordings are checked; other rates pass unchecked.
  if (sampleRate != kFrameShiftRate) return;
  const melGeometry geometry = melGeometryCheck(mel.config(), sampleRate, configPath);
  if (geometry.frameShift != kFrameShift) {
    fatalErrorf("Error: Feature configuration \"%s\" shifts frames by %d samples (TARGETRATE=%g); 160 samples (10 ms) "
                "are needed (line %d in %s)",
                configPath, geometry.frameShift, static_cast<double>(mel.config().targetRate), 42, kSource);
  }
}

}  // namespace

featureSpan featureSpanOf(int beginSample, int endSample, int sampleCount, int frameSize, int overlap) {
  // frameSize 320 and overlap 160 give hop 160. beginSample 1000 rounds to frame 6 (sample 960),
  // and endSample 16000 rounds to frame 100, whose frame ends at sample 16319 unless the recording
  // is shorter.
  const int hop = frameSize - overlap;
  featureSpan span;
  span.beginFrame = roundDouble(static_cast<double>(beginSample) / hop);
  span.endFrame = roundDouble(static_cast<double>(endSample) / hop);
  span.firstSample = hop * span.beginFrame;
  // Computed in long long, so a large end frame cannot overflow int before the clamp.
  const long long last = frameSize + static_cast<long long>(hop) * span.endFrame - 1;
  span.lastSample = static_cast<int>(std::min<long long>(last, sampleCount - 1));
  return span;
}

std::vector<float> recogTaskClass::wave2feature(const recogParam& param, const int* samples, int sampleCount,
                                                int sampleRate, int bitsPerSample, int frameSize, int overlap,
                                                int* frameNum, int* vecSize, int* beginFrame) {
  // The front end would go on with its defaults, and the run would score meaningless features.
  if (!param.featureConfigFile.empty()) fclose(fopenOrFail(param.featureConfigFile.c_str(), "r"));
  Stopwatch clock;
  // Without end-point detection the span covers the whole recording.
  int beginSample = 0, endSample = sampleCount - 1;
  if (param.useEpd != 0) speechSpan(param, samples, sampleCount, sampleRate, &beginSample, &endSample);
  const featureSpan span = featureSpanOf(beginSample, endSample, sampleCount, frameSize, overlap);
  clock.lap("EPD");
  printf("\twaveBeginIndex=%d, waveEndIndex=%d\n", span.firstSample, span.lastSample);
  printf("\twaveBeginFrameId=%d, waveEndFrameId=%d\n", span.beginFrame, span.endFrame);

  checkFilterBand(param, sampleRate);
  const char* configPath = param.featureConfigFile.c_str();
  CMel mel;
  mel.wave2mfcc(samples + span.firstSample, sampleRate, bitsPerSample, span.lastSample - span.firstSample + 1,
                configPath, frameNum, vecSize);
  checkFrameShift(mel, sampleRate, configPath);
  // Copied out so the features outlive mel when this call returns.
  std::vector<float> features(mel.features(), mel.features() + static_cast<size_t>(*frameNum) * *vecSize);
  // Both limits are checked after the copy, and either one stops the run.
  if (*frameNum > kMaxFrameNum) fatalErrorf("frameNum = %d > %d, frameNum too big!", *frameNum, kMaxFrameNum);
  if (*frameNum <= 0) {
    fatalErrorf("Error: No feature frames in samples %d to %d of \"%s\" (line %d in %s)", span.firstSample,
                span.lastSample, param.wavFile.c_str(), 82, kSource);
  }
  clock.lapf("Compute MFCC (cfgFile=%s)", configPath);
  *beginFrame = span.beginFrame;
  return features;
}
