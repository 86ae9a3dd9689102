/*
 * Trains single-Gaussian left-to-right states by flat segmentation. Each token is split evenly
 * across the states, and per-state moments are summed in double. From these come each state's
 * mean, its variance raised to the floor, and its stay probability. featureVariance gives the
 * variance of all rows, which the caller can use for the floor. rowsCentredIn maps a sample span
 * to frame rows by window centre, with a shift of 160 and a half window of 200.
 */
#include "modelTraining.h"

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int kShift = 160;
constexpr int kHalfWindow = 200;
constexpr double kMinStay = 0.5;
constexpr double kMaxStay = 0.95;

struct Moments {
  explicit Moments(int size) : sum(size), squares(size) {}
  // row must hold at least sum.size() values.
  void add(const float* row) {
    for (size_t e = 0; e < sum.size(); ++e) {
      sum[e] += row[e];
      squares[e] += double(row[e]) * row[e];
    }
    ++count;
  }
  double mean(size_t e) const { return sum[e] / double(count); }
  // E[x^2] - mean^2 can dip slightly below zero from rounding, so it is clamped to zero.
  double variance(size_t e) const { return std::max(0.0, squares[e] / double(count) - mean(e) * mean(e)); }
  std::vector<double> sum, squares;
  long count = 0;
};

}  // namespace

std::vector<double> featureVariance(const std::vector<FeatureStretch>& stretches) {
  if (stretches.empty()) throw std::runtime_error("no features for the variance");
  Moments all(stretches.front().vecSize);
  for (const FeatureStretch& s : stretches)
    for (int t = 0; t < s.frameNum; ++t) all.add(s.rows + static_cast<long>(t) * s.vecSize);
  if (all.count == 0) throw std::runtime_error("no feature rows for the variance");
  std::vector<double> var(all.sum.size());
  for (size_t e = 0; e < var.size(); ++e) var[e] = all.variance(e);
  return var;
}

TrainedModel trainModel(const std::string& name, int stateNum, const std::vector<FeatureStretch>& tokens,
                        const std::vector<double>& varFloor) {
  if (tokens.empty()) throw std::runtime_error("no training token for " + name);
  const int vecSize = tokens.front().vecSize;
  std::vector<Moments> parts(stateNum, Moments(vecSize));
  for (const FeatureStretch& token : tokens) {
    // Requiring frameNum >= stateNum gives every state at least one frame of each token.
    if (token.frameNum < stateNum || token.vecSize != vecSize)
      throw std::runtime_error("token of " + std::to_string(token.frameNum) + " frames for " + name);
    for (int s = 0; s < stateNum; ++s) {
      // For example, 10 frames over 3 states give frames 0-2, 3-5 and 6-9.
      const int from = s * token.frameNum / stateNum, to = (s + 1) * token.frameNum / stateNum;
      for (int t = from; t < to; ++t) parts[s].add(token.rows + static_cast<long>(t) * vecSize);
    }
  }
  // The third field records how many tokens trained the model.
  TrainedModel model{name, {}, static_cast<int>(tokens.size())};
  for (const Moments& part : parts) {
    GaussianState state;
    for (int e = 0; e < vecSize; ++e) {
      state.mean.push_back(part.mean(e));
      state.var.push_back(std::max(part.variance(e), varFloor[e]));
    }
    const double framesPerToken = double(part.count) / double(tokens.size());
    // An average of d frames per token gives stay 1 - 1/d. For example, 4 gives 0.75, 1.5 gives
    // 0.33, which is clamped to 0.5, and 40 gives 0.975, which is clamped to 0.95.
    state.stay = std::clamp(1.0 - 1.0 / framesPerToken, kMinStay, kMaxStay);
    model.states.push_back(state);
  }
  return model;
}

RowRange rowsCentredIn(long beginSample, long endSample, int frameNum) {
  RowRange range;
  for (int t = 0; t < frameNum; ++t) {
    // Frame t is centred at t * 160 + 200. A span of [0, 16000) takes frames 0 to 98, since frame
    // 99's centre is 16040.
    const long centre = static_cast<long>(t) * kShift + kHalfWindow;
    if (centre < beginSample || centre >= endSample) continue;
    // Centres rise with t, so the matching frames are consecutive and first marks the earliest.
    if (range.first < 0) range.first = t;
    ++range.count;
  }
  return range;
}

}  // namespace testsupport
