#pragma once
#include <cstdint>
#include <vector>

#include "pitchParam.h"

namespace epdpitch {

// The best lag path through a run of frames that share their candidate lags.
struct amdfPath {
  std::vector<int> chosenLag;    // one per frame
  // Frame t, candidate k at t * lagCount + k: the candidate of frame t - 1 that its best path
  // comes from; -1 in the first frame.
  std::vector<int> back;
  std::vector<int64_t> cumCost;  // the accumulated cost of each candidate of the last frame
};

// Frame t's difference value at candidate k is rows[t * rowLen + lags[k]]; lags are increasing.
// A path costs amdfWeight times its difference values plus ppcIndexDiffWeight times the square
// of every lag jump. Each candidate keeps its cheapest predecessor, the smaller lag on a tie,
// and the last frame's cheapest candidate, the first on a tie, ends the path. Costs are 64-bit.
void amdfDpPath(const int* rows, int rowLen, int frameCount, const std::vector<int>& lags, const pitchParam& prm,
                amdfPath& path);

// The pitch in semitones of a lag at the sample rate fs.
double lagSemitone(int fs, int lag);

}  // namespace epdpitch
