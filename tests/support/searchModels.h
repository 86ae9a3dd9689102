#pragma once
// Model sets and feature matrices for the search's tests and benchmarks, built in memory in the
// prepared (log-domain) form that the search reads.
#include <cstdint>
#include <random>
#include <vector>

#include "macro.h"

namespace testsupport {

// Fixed-seed numbers whose values do not depend on the standard library's distributions.
class SearchRandom {
 public:
  explicit SearchRandom(uint32_t seed) : m_engine(seed) {}
  float uniform(float lo, float hi);
  int below(int n);  // 0 to n - 1
  float normal();

 private:
  std::mt19937 m_engine;
};

struct SearchModelSpec {
  int modelNum = 4;
  int streamNum = 1;
  int streamWidth = 3;
  std::vector<int> emittingStates = {3};  // cycled over the models
  int mixtureNum = 2;
  uint32_t seed = 1;
};

// Models "m0", "m1", ... with normalised log weights, inverse variances in [0.5, 2], gconst
// making each mixture a true normal density, and left-to-right log transitions.
void buildModelSet(macroClass& macro, const SearchModelSpec& spec);

// frameNum rows of vecSize standard normal values.
std::vector<float> randomFeatures(int frameNum, int vecSize, uint32_t seed);

// Appends frames drawn from one emitting state of a model: each frame from a mixture picked by
// weight, value mean + normal / sqrt(inverse variance), the streams side by side.
void appendStateFrames(std::vector<float>& features, const macroClass& macro, int model, int state, int frameNum,
                       SearchRandom& random);

}  // namespace testsupport
