#pragma once
#include <vector>

// The samples without their integer mean, scaled so that the largest magnitude becomes
// 2^(nbits-1). All-equal samples give zeros, unscaled; peakIsZero then tells so.
std::vector<int> pitchWorkingCopy(const int* samples, int sampleCount, int nbits, bool* peakIsZero);
