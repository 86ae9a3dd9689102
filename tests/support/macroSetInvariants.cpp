/*
 * Checks a loaded model set for structural rules and returns the first breach as text, or an empty
 * string. macroSetBreach checks the model count, stream count and widths, then walks the models in
 * order. For each model it compares the name with the previous one and hands the model to
 * modelBreach, which descends through the emitting states and streams into mixtureBreach. Messages
 * from the nested checks are prefixed with the model index.
 */
#include "macroSetInvariants.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace testsupport {

namespace {

// The name field may lack a terminator, so strnlen bounds the view to the field size.
std::string_view nameOf(const hmmModel& model) { return {model.name, strnlen(model.name, MODEL_NAME_SIZE)}; }

std::string at(int i, const char* what) { return "model " + std::to_string(i) + ": " + what; }

std::string mixtureBreach(const hmmMixture& mix, int width) {
  if (!std::isfinite(mix.weight)) return "weight not finite";
  if (!std::isfinite(mix.gconst)) return "gconst not finite";
  for (int e = 0; e < width; ++e) {
    if (!std::isfinite(mix.mean[e])) return "mean not finite";
    // The negated comparison also rejects NaN, since NaN >= 1e-30f is false.
    if (!(mix.var[e] >= 1e-30f) || !std::isfinite(mix.var[e])) return "variance in use below 1e-30 or not finite";
  }
  return "";
}

std::string modelBreach(const macroClass& set, const hmmModel& model) {
  if (model.name[MODEL_NAME_SIZE - 1] != '\0') return "name not zero-terminated";
  // Down to -5 the square of the count fits the transition block.
  if (model.stateNum < -MAX_HMM_STATE_NUM || model.stateNum > MAX_HMM_STATE_NUM) return "stateNum outside [-5, 5]";
  // Only stateNum - 2 emitting states are walked; a stateNum of 2 or less walks none.
  for (int s = 0; s < model.stateNum - 2; ++s) {
    for (int k = 0; k < set.m_streamNum; ++k) {
      const hmmStream& stream = model.state[s].stream[k];
      if (stream.mixtureNum > MAX_MIXTURE_NUM) return "mixtureNum above 32";
      if (stream.mixtureNum > 0 && stream.mixture == nullptr) return "Gaussians without storage";
      for (int m = 0; m < stream.mixtureNum; ++m) {
        // Only the first width elements of each mean and variance are checked.
        std::string breach = mixtureBreach(stream.mixture[m], set.m_streamWidth[k]);
        if (!breach.empty()) return breach;
      }
    }
  }
  for (int i = 0; i < MAX_HMM_STATE_NUM; ++i) {
    for (int j = 0; j < MAX_HMM_STATE_NUM; ++j) {
      // For a stateNum of zero or below, no cell is in the block, so every transition must be
      // zero.
      bool inBlock = i < model.stateNum && j < model.stateNum;
      if (!std::isfinite(model.transp[i][j])) return "transition not finite";
      if (!inBlock && model.transp[i][j] != 0) return "transition outside the stateNum block";
    }
  }
  return "";
}

}  // namespace

std::string macroSetBreach(const macroClass& set) {
  // Count and pointer must agree: zero models with no array, or a positive count with one.
  if (set.m_modelNum < 0 || (set.m_modelNum > 0) != (set.m_model != nullptr)) return "model count";
  if (set.m_streamNum < 1 || set.m_streamNum > MAX_STREAM_NUM) return "streamNum outside [1, 3]";
  for (int k = 0; k < set.m_streamNum; ++k) {
    if (set.m_streamWidth[k] < 1 || set.m_streamWidth[k] > MAX_PARAM_NUM) return "stream width outside [1, 13]";
  }
  for (int i = 0; i < set.m_modelNum; ++i) {
    const hmmModel& model = set.m_model[static_cast<size_t>(i)];
    // The comparison is bytewise over the bounded names; equal neighbours pass, so duplicates are
    // not caught here.
    if (i > 0 && nameOf(set.m_model[static_cast<size_t>(i - 1)]) > nameOf(model)) return at(i, "names out of order");
    std::string breach = modelBreach(set, model);
    if (!breach.empty()) return at(i, breach.c_str());
  }
  return "";
}

}  // namespace testsupport
