#pragma once
#include <vector>

#include "pitch.h"

// A plain transcription of the pitch path for comparisons: per-frame candidate arrays and, for
// every candidate, a loop over every candidate of the previous frame in order.
namespace testsupport {

struct referenceCandidate {
  int lag;
  double pf;
  int back;
  double cumCost;
};

struct referenceFrame {
  std::vector<referenceCandidate> candidates;
  int chosenLag = -1;
};

// One run (every frame has a candidate, every lag below prm.pfLen); pfType 0 or 1.
void referencePitchPath(std::vector<referenceFrame>& frames, const ptParam& prm, std::vector<float>& pitch);

}  // namespace testsupport
