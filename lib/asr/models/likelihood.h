#pragma once
// Log densities of the Gaussian mixtures of the model set. Every step is rounded as the search's
// results require: build these files without FMA contraction or fast math.
#include "macro.h"

// The log-domain zero of the search and the likelihoods; a score at or below it is dead.
constexpr float LOG_ZERO = -1e10f;
// Mixtures whose log weight is at or below this are left out.
constexpr float MIXTURE_WEIGHT_FLOOR = -11.5f;

// Log density of one mixture component (unweighted) for one stream of a feature row. Stream k
// starts at the sum of the widths of the streams before it.
float gaussLogProb(const float* frame, const macroClass& macro, int model, int state, int stream, int mixture);

// log(exp(x) + exp(y)); a term more than 23.0259 below the other is dropped, and a sum below
// -5e9 collapses to -1e10.
double logAdd(double x, double y);

// -0.5 * (gconst + sum of (x - mean)^2 * inverse variance), accumulated in float.
inline float mixtureLogDensity(const float* x, const hmmMixture& mixture, int width) {
  float sum = 0.0f;
  for (int e = 0; e < width; ++e) {
    const float d = x[e] - mixture.mean[e];
    sum = sum + (d * d) * mixture.var[e];
  }
  return -0.5f * (mixture.gconst + sum);
}
