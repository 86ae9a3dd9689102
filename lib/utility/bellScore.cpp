/*
 * Scores x from 100 at the centre c falling toward 0 away from it.
 */
#include "bellScore.h"

#include <cmath>

#include "fatalError.h"

float bellScore(float x, const std::vector<float>& parameters) {
  if (parameters.size() < 3) {
    fatalErrorf("bellScore needs 3 parameters (a, b, c), got %zu", parameters.size());
  }
  const float a = parameters[0], b = parameters[1], c = parameters[2];
  if (x == c) return 100;  // before dividing: a = 0 would give NaN
  float d = (x - c) / a;
  if (d == 0) return 100;
  float d2 = d * d;
  float power = static_cast<float>(std::pow(static_cast<double>(d2), static_cast<double>(b)));
  // Example: a = 2, b = 1, c = 5, x = 7 gives d = 1, power = 1, score 50.
  return 100.0f / (power + 1.0f);
}
