/*
 * Turns per-frame flags into segments, each run of positive flags becoming one valid inclusive
 * segment.
 */
#include "segment.h"

std::vector<segment> flags2segments(const int* flags, int n) {
  std::vector<segment> segments;
  for (int j = 0; j < n; ++j) {
    if (flags[j] <= 0) continue;
    int begin = j;
    while (j + 1 < n && flags[j + 1] > 0) ++j;
    segments.push_back({begin, j, j - begin + 1, 1});
  }
  return segments;
}
