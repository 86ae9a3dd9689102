#pragma once
#include <vector>

#include "pitch.h"

// The candidates of every frame of a wave in flat arrays: frame t owns the positions
// first[t] .. first[t + 1] - 1, lags rising.
struct pitchCandidatePool {
  std::vector<int> first;
  std::vector<int> lag;
  std::vector<double> pf;
  std::vector<int> back;

  int count(int t) const { return first[t + 1] - first[t]; }
};

// The path of pitchPathDp over the frames begin .. end - 1 of the pool, one run (every frame
// with a candidate). Writes chosenLag[t], pitch[t] and the pool's back entries of the run; when
// cumCost is given, also every candidate's accumulated score at its pool position.
void pitchPathRun(pitchCandidatePool& pool, int begin, int end, const ptParam& prm, float* pitch,
                  int* chosenLag, double* cumCost);
