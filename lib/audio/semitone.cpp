/*
 * Converts between Hz and semitones around 440 Hz at 69. Non-positive input yields 0, and the
 * float overload delegates to the double one.
 */
#include "semitone.h"

#include <cmath>

float freq2semitone(float freq) {
  if (freq <= 0) return 0;
  return static_cast<float>(12 * std::log2(static_cast<double>(freq) / 440) + 69);
}

float semitone2freq(float semitone) { return static_cast<float>(semitone2freq(static_cast<double>(semitone))); }

double semitone2freq(double semitone) {
  if (semitone <= 0) return 0;
  return 440 * std::pow(2.0, (semitone - 69) / 12);
}
