#pragma once
// Single-Gaussian left-to-right HMMs fitted on equal parts of labelled feature stretches, for the
// example model set.
#include <string>
#include <vector>

namespace testsupport {

// Consecutive feature rows of one token.
struct FeatureStretch {
  const float* rows;
  int frameNum;
  int vecSize;
};

struct GaussianState {
  std::vector<double> mean;  // vecSize values
  std::vector<double> var;
  double stay = 0;  // probability of staying in the state
};

struct TrainedModel {
  std::string name;
  std::vector<GaussianState> states;  // emitting states, in order
  int tokenCount = 0;
};

// Per dimension, the variance over all rows of the stretches.
std::vector<double> featureVariance(const std::vector<FeatureStretch>& stretches);

// Each token's frames are cut into stateNum equal parts (part s: frames s*n/S .. (s+1)*n/S - 1)
// and state s gets the mean and variance of its parts, each variance at least varFloor's value.
// The stay probability is 1 - 1/(mean frames of the state per token), within 0.5 .. 0.95.
// Throws when there is no token or a token is shorter than stateNum frames.
TrainedModel trainModel(const std::string& name, int stateNum, const std::vector<FeatureStretch>& tokens,
                        const std::vector<double>& varFloor);

// The rows whose 25 ms window is centred within the given samples: row t spans samples 160t ..
// 160t + 399, its centre 160t + 200. first is -1 when no row is.
struct RowRange {
  int first = -1;
  int count = 0;
};
RowRange rowsCentredIn(long beginSample, long endSample, int frameNum);

}  // namespace testsupport
