#pragma once
#include <vector>

#include "epdParam.h"
#include "segment.h"

// Speech segments of a wave at the sample rate fs, judged by frame volume (method 1).
// A wave without speech, or without one whole frame, gives none.
std::vector<segment> epdByVol(const int* wave, int waveLen, int fs, const epdParam& prm);
// The same on (volume + high-order-difference volume) / 2 of each frame.
std::vector<segment> epdByVolHod(const int* wave, int waveLen, int fs, const epdParam& prm);

// Percentiles of the frame values and the threshold between them: low is the k-th smallest and
// high the k-th largest, k = 1/32 of the frame count rounded (at least 1), and
// threshold = low + (high - low) / ratio. Frames above the threshold (strictly) are speech.
struct epdThreshold {
  int low;
  int high;
  int threshold;
};
// values must not be empty.
epdThreshold epdThresholdOf(const std::vector<int>& values, int ratio);
