/*
 * Finds speech segments by thresholding a per-frame loudness measure. Frames above a threshold set
 * between low and high percentiles are flagged, runs of flags become segments, and segments that
 * are too short are dropped. epdByVol uses the frame volume; epdByVolHod averages it with a
 * high-order-difference volume.
 */
#include "epdByVol.h"

#include <algorithm>
#include <cstdint>

#include "frameGeometry.h"
#include "frameHod.h"
#include "frameVolume.h"
#include "numberUtil.h"

namespace {

// A duration in whole frames, computed in single precision.
int durationInFrames(float seconds, int fs, int hop) {
  // At 16000 Hz with 256-sample frames, 0.05 s is 3.125 frames and rounds to 3.
  return roundFloat(seconds * static_cast<float>(fs) / static_cast<float>(hop));
}

// Drops short segments, then a short last segment far from the one before.
void dropShortSegments(std::vector<segment>& segments, int fs, const epdParam& prm) {
  int hop = prm.frameSize - prm.overlap;
  // With the defaults at 16000 Hz these are 3, 44 and 6 frames.
  int minSeg = durationInFrames(prm.minSegDuration, fs, hop);
  int maxGap = durationInFrames(prm.maxGapDuration, fs, hop);
  int minLast = durationInFrames(prm.minLastSegDuration, fs, hop);
  for (segment& s : segments) {
    if (s.duration <= minSeg) s.valid = 0;
  }
  // After the loop these hold the final two valid segments, so the gap rule applies only to the
  // final segment, and once.
  segment* last = nullptr;
  segment* previous = nullptr;
  for (segment& s : segments) {
    if (!s.valid) continue;
    previous = last;
    last = &s;
  }
  if (last && previous && last->begin - previous->end > maxGap && last->duration <= minLast) last->valid = 0;
  std::erase_if(segments, [](const segment& s) { return !s.valid; });
}

std::vector<segment> segmentsAboveThreshold(const std::vector<int>& values, int fs, const epdParam& prm,
                                            int ratio) {
  int threshold = epdThresholdOf(values, ratio).threshold;
  std::vector<int> flags(values.size());
  for (size_t i = 0; i < values.size(); ++i) flags[i] = values[i] > threshold ? 1 : 0;
  std::vector<segment> segments = flags2segments(flags.data(), static_cast<int>(flags.size()));
  dropShortSegments(segments, fs, prm);
  return segments;
}

}  // namespace

epdThreshold epdThresholdOf(const std::vector<int>& values, int ratio) {
  int frameNum = static_cast<int>(values.size());
  // 100 frames give k = 3, so low is the 3rd smallest value and high the 3rd largest. Below 48
  // frames k is 1, and they are the minimum and maximum.
  int k = std::max(roundFloat(static_cast<float>(frameNum) * 0.03125f), 1);
  std::vector<int> sorted = values;
  std::nth_element(sorted.begin(), sorted.begin() + (k - 1), sorted.end());
  int low = sorted[k - 1];
  // The second selection reorders the copy again, after low has already been read.
  std::nth_element(sorted.begin(), sorted.begin() + (frameNum - k), sorted.end());
  int high = sorted[frameNum - k];
  // With integer division, low 100, high 1100 and ratio 10 give a threshold of 200.
  return {low, high, low + (high - low) / ratio};
}

std::vector<segment> epdByVol(const int* wave, int waveLen, int fs, const epdParam& prm) {
  int frameNum = sampleNum2frameNum(waveLen, prm.frameSize, prm.overlap);
  // This also keeps an empty list away from epdThresholdOf.
  if (frameNum < 1) return {};
  std::vector<int> volume(frameNum);
  frame2volume(wave, waveLen, prm.frameSize, prm.overlap, volume.data(), 1);
  return segmentsAboveThreshold(volume, fs, prm, prm.volRatio);
}

std::vector<segment> epdByVolHod(const int* wave, int waveLen, int fs, const epdParam& prm) {
  int frameNum = sampleNum2frameNum(waveLen, prm.frameSize, prm.overlap);
  if (frameNum < 1) return {};
  std::vector<int> volume(frameNum), hod(frameNum);
  frame2volume(wave, waveLen, prm.frameSize, prm.overlap, volume.data(), 1);
  frame2hod(wave, waveLen, prm.frameSize, prm.overlap, hod.data(), prm.hodOrder);
  // Summed in 64 bits, so two large values cannot overflow before halving.
  for (int i = 0; i < frameNum; ++i) volume[i] = static_cast<int>((static_cast<int64_t>(volume[i]) + hod[i]) / 2);
  return segmentsAboveThreshold(volume, fs, prm, prm.volHodRatio);
}
