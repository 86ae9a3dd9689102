#pragma once
#include <vector>

#include "pitchParam.h"

namespace epdpitch {

// row[0] = 0 and, for lag 1 .. n-1, row[lag] = the sum over i < n of |frame[i] - frame[i + lag]|:
// every lag sums the same n terms, so the frame needs 2n - 1 samples. Samples of 16-bit scale.
void halfFrameAmdf(const int* frame, int* row, int n);

// The difference rows of every whole frame, frameSize/2 values each, row t at t * frameSize/2.
// Each frame is flipped first so that its livelier half comes first (the mean rounded from the
// double quotient).
std::vector<int> frames2amdf(const int* wave, int len, int frameSize, int overlap);

// The lags 1 .. n-1 within minLag .. maxLag, compared as floats, in increasing order. They are
// the candidates of every frame: the difference values play no part in the choice.
std::vector<int> pitchCandidateLags(int n, const pitchParam& prm);

}  // namespace epdpitch
