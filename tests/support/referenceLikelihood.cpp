/*
 * Recomputes state log-likelihoods step by step in float. Each mixture gives a diagonal Gaussian
 * log density, each stream log-adds its mixtures' weights plus densities, and the streams' results
 * are summed.
 */
#include "referenceLikelihood.h"

#include <cmath>

namespace testsupport {

float referenceGaussLogProb(const float* frame, const macroClass& macro, int model, int state, int stream,
                            int mixture) {
  int offset = 0;
  // Each stream reads its own slice of the frame; widths 3 and 2 put stream 1 at offset 3.
  for (int k = 0; k < stream; ++k) offset += macro.m_streamWidth[k];
  const hmmMixture& mix = macro.m_model[model].state[state].stream[stream].mixture[mixture];
  float sum = 0;
  for (int e = 0; e < macro.m_streamWidth[stream]; ++e) {
    float diff = frame[offset + e] - mix.mean[e];
    float square = diff * diff;
    // The squared difference is multiplied by var, so var acts as an inverse variance here.
    float term = square * mix.var[e];
    sum = sum + term;
  }
  float inner = mix.gconst + sum;
  return static_cast<float>(-0.5 * inner);
}

double referenceLogAdd(double x, double y) {
  double hi = x;
  double lo = y;
  if (y > x) {
    hi = y;
    lo = x;
  }
  double d = lo - hi;
  // A gap below about -ln(1e10) adds nothing measurable, so the larger term is returned, and one
  // below -5e9 is pinned at -1e10.
  if (d < -23.0259) {
    if (hi < -5e9) return -1e10;
    return hi;
  }
  return hi + log(1.0 + exp(d));
}

float referenceStateProb(const float* frame, const macroClass& macro, int model, int state) {
  float sum = 0;
  for (int k = 0; k < macro.m_streamNum; ++k) {
    const hmmStream& stream = macro.m_model[model].state[state].stream[k];
    // acc starts at -1e10 as log zero. Mixtures with a weight at or below -11.5 are skipped, so a
    // stream with none left contributes -1e10.
    double acc = -1e10;
    for (int j = 0; j < stream.mixtureNum; ++j) {
      float weight = stream.mixture[j].weight;
      if (weight > -11.5) {
        float term = referenceGaussLogProb(frame, macro, model, state, k, j) + weight;
        acc = referenceLogAdd(acc, term);
      }
    }
    float streamSum = static_cast<float>(acc);
    sum = sum + streamSum;
  }
  return sum;
}

}  // namespace testsupport
