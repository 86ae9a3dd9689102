/*
 * Builds the per-analysis tables that frame2mfcc multiplies by: the Hamming window, the lifter
 * weights and the DCT cosines.
 */
#include "melTables.h"

#include <cmath>
#include <numbers>

std::vector<float> hammingWindow(int n) {
  std::vector<float> w(n);
  // n must be at least 2. The weights run from 0.08 at the ends to 1 at the middle.
  const double step = 2.0 * std::numbers::pi / (n - 1);
  for (int j = 0; j < n; ++j) w[j] = static_cast<float>(0.54 - 0.46 * std::cos(step * j));
  return w;
}

std::vector<float> lifterWeights(int cepLifter, int numCeps) {
  // Entry 0 is unused and cepstrum c_j takes entry j. With liftering off, every weight stays 1.
  std::vector<float> l(numCeps + 1, 1.0f);
  if (cepLifter <= 0) return l;
  // A real division: an odd L is not rounded down to an even one.
  const double half = cepLifter / 2.0;
  // For example, with L = 22 and j = 11, the weight is 1 + 11 · sin(π/2) = 12.
  for (int j = 1; j <= numCeps; ++j) l[j] = static_cast<float>(1.0 + half * std::sin(std::numbers::pi * j / cepLifter));
  return l;
}

std::vector<float> dctTable(int numCeps, int numChans) {
  std::vector<float> table(static_cast<size_t>(numCeps) * numChans);
  const double step = std::numbers::pi / numChans;
  for (int m = 1; m <= numChans; ++m) {
    for (int j = 1; j <= numCeps; ++j) {
      // There is one row of numCeps cosines per channel, laid out as frame2mfcc reads it channel
      // by channel.
      table[static_cast<size_t>(m - 1) * numCeps + (j - 1)] = static_cast<float>(std::cos(j * step * (m - 0.5)));
    }
  }
  return table;
}
