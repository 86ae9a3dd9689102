/*
 * Takes the two volume percentiles and their ratio by running two selections on one copy.
 */
#include "noiseRatio.h"

#include <algorithm>

noiseRatio noiseRatioOf(const std::vector<int>& frameVolumes) {
  int frameNum = static_cast<int>(frameVolumes.size());
  int k = std::max(frameNum / 10, 1);
  // Only the values at two sorted positions are needed: selection serves.
  std::vector<int> sorted = frameVolumes;
  std::nth_element(sorted.begin(), sorted.begin() + (k - 1), sorted.end());
  int low = sorted[k - 1];
  // The ratio divides by low, so a zero low becomes 1.
  if (low == 0) low = 1;
  // This selection reorders the copy again, which is why low is read first.
  std::nth_element(sorted.begin(), sorted.begin() + (frameNum - k - 1), sorted.end());
  int high = sorted[frameNum - k - 1];
  return {low, high, static_cast<float>(static_cast<double>(high) / low)};
}
