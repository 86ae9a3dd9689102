#pragma once
#include <vector>

// A stretch of frames found by end-point detection.
struct segment {
  int begin;     // first frame
  int end;       // last frame, inclusive
  int duration;  // end - begin + 1
  int valid;     // 1 for a kept segment; 0 marks one dropped during detection
};

// One valid segment per run of flags > 0, in frame order.
std::vector<segment> flags2segments(const int* flags, int n);
