#pragma once
// A second, plain transcription of the likelihood formulas, for checking the search's.
#include "macro.h"

namespace testsupport {

float referenceGaussLogProb(const float* frame, const macroClass& macro, int model, int state, int stream,
                            int mixture);
double referenceLogAdd(double x, double y);
// Uncached; stream k starts at the sum of the widths before it.
float referenceStateProb(const float* frame, const macroClass& macro, int model, int state);

}  // namespace testsupport
