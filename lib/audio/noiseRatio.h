#pragma once
#include <vector>

// The noise decision of the preparation: stationary noise is assumed, and may be subtracted,
// when the loud frames are less than this many times louder than the quiet ones.
constexpr double NOISE_RATIO_LIMIT = 2.35456;

// Percentiles of the frame volumes: low is the k-th smallest (1 in place of 0) and high the
// (k+1)-th largest, k being a tenth of the frame count (at least 1); ratio is high / low.
struct noiseRatio {
  int low;
  int high;
  float ratio;
};

// frameVolumes holds at least two values.
noiseRatio noiseRatioOf(const std::vector<int>& frameVolumes);
