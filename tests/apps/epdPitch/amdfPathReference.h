#pragma once
#include <cstdint>
#include <vector>

#include "pitchParam.h"

// A plain transcription of the lag path for comparisons: per-frame candidate arrays and, for
// every candidate, a loop over every candidate of the previous frame in order.
namespace epdpitchtest {

struct amdfCandidate {
  int lag;
  int amdf;
  int back;
  int64_t cumCost;
};

struct amdfFrame {
  std::vector<amdfCandidate> candidates;
  int chosenLag = 0;
};

// One run: every frame has at least one candidate.
void referenceAmdfDpPath(std::vector<amdfFrame>& frames, const epdpitch::pitchParam& prm);

// The frames of a run whose frames share the candidate lags: frame t's value at lag l is
// rows[t * rowLen + l].
std::vector<amdfFrame> framesOfRows(const std::vector<int>& rows, int rowLen, const std::vector<int>& lags);

}  // namespace epdpitchtest
