#pragma once
// Model sets and features for the phone ranking and the scores.
#include <cstdint>
#include <string>
#include <vector>

#include "macro.h"

namespace testsupport {

// One stream of width 1; every emitting state of model k is one Gaussian of mean means[k] and
// variance 1, with the same transitions for all models. Over zero features a model with a mean
// nearer 0 wins, and equal means give bit-identical likelihoods.
void scalarModelSet(macroClass& macro, const std::vector<std::string>& names, const std::vector<float>& means);

// Right-context models "p+q" for every p of bases and q of contexts (q varies fastest), plus
// extra names (such as sil and sp), in ascending name order, with random parameters from
// buildModelSet; copies of one base share its parameters, so they tie exactly.
struct RightContextSpec {
  std::vector<std::string> bases;
  std::vector<std::string> contexts;
  std::vector<std::string> extra = {"sil", "sp"};
  int streamNum = 1;
  int streamWidth = 3;
  int mixtureNum = 1;
  bool copiesTie = false;  // when set, p+q has the parameters of p+(first context)
  uint32_t seed = 1;
};
void rightContextModelSet(macroClass& macro, const RightContextSpec& spec);

// Frames drawn from the three emitting states of model, framesPerState each, appended.
void appendModelFrames(std::vector<float>& features, const macroClass& macro, int model, int frames, uint32_t seed);

}  // namespace testsupport
