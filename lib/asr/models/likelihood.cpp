/*
 * Scores a feature row against one mixture component of the model set, and adds two log
 * probabilities.
 */
#include "likelihood.h"

#include <cmath>

float gaussLogProb(const float* frame, const macroClass& macro, int model, int state, int stream, int mixture) {
  int start = 0;
  // The stream's first value: with widths 13 and 13, stream 2 starts at 26.
  for (int k = 0; k < stream; ++k) start += macro.m_streamWidth[k];
  const hmmStream& s = macro.m_model[model].state[state].stream[stream];
  return mixtureLogDensity(frame + start, s.mixture[mixture], macro.m_streamWidth[stream]);
}

double logAdd(double x, double y) {
  const double hi = x > y ? x : y;
  const double lo = x > y ? y : x;
  const double d = lo - hi;
  if (d < -23.0259) return hi < -5e9 ? -1e10 : hi;
  return hi + std::log(1.0 + std::exp(d));
}
