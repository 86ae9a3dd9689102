/*
 * Fills a macroClass with small test model sets. scalarModelSet builds identical one-Gaussian
 * states that differ only in their means. rightContextModelSet builds and sorts the context names,
 * lets buildModelSet draw random parameters by index, and can copy one model over its twins.
 * appendModelFrames draws features state by state from one model. Mixtures come from
 * macro.m_mixtures.
 */
#include "rankingModels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "macroReading.h"
#include "searchModels.h"

namespace testsupport {

namespace {

// The buffer is zeroed first and at most size-1 characters are copied, so the name stays
// terminated and long names are cut.
void setName(hmmModel& model, const std::string& name) {
  std::memset(model.name, 0, sizeof model.name);
  name.copy(model.name, sizeof model.name - 1);
}

}  // namespace

void scalarModelSet(macroClass& macro, const std::vector<std::string>& names, const std::vector<float>& means) {
  macro.m_modelNum = static_cast<int>(names.size());
  macro.m_streamNum = 1;
  for (int k = 0; k < MAX_STREAM_NUM; ++k) macro.m_streamWidth[k] = k == 0 ? 1 : 0;
  macro.m_model = allocateModels(names.size());
  for (size_t m = 0; m < names.size(); ++m) {
    hmmModel& model = macro.m_model[static_cast<int>(m)];
    setName(model, names[m]);
    // The state count includes the non-emitting entry and exit states.
    model.stateNum = MAX_STATE_NUM + 2;
    for (int s = 0; s < MAX_STATE_NUM; ++s) {
      model.state[s].streamWeight[0] = 1;
      hmmStream& stream = model.state[s].stream[0];
      stream.mixtureNum = 1;
      stream.mixture = macro.m_mixtures.take(1);
      // The weight is a log weight, and 0 gives the single mixture all of the mass.
      stream.mixture[0].weight = 0;
      stream.mixture[0].mean[0] = means[m];
      stream.mixture[0].var[0] = 1;
      // referenceGaussLogProb computes -0.5 * (gconst + (x - mean)^2 * var), and with var 1 and
      // gconst ln(2π) that is a unit-variance normal log density.
      stream.mixture[0].gconst = static_cast<float>(std::log(6.283185307179586));
    }
    // In log space the entry always leads to the first state, and each emitting state stays with
    // 0.6 and moves on with 0.4, the last one into the exit state.
    model.transp[0][1] = 0;
    for (int s = 1; s <= MAX_STATE_NUM; ++s) {
      model.transp[s][s] = static_cast<float>(std::log(0.6));
      model.transp[s][s + 1] = static_cast<float>(std::log(0.4));
    }
  }
}

void rightContextModelSet(macroClass& macro, const RightContextSpec& spec) {
  std::vector<std::string> names;
  std::map<std::string, std::string> twinOf;
  for (const std::string& p : spec.bases) {
    for (const std::string& q : spec.contexts) {
      names.push_back(p + "+" + q);
      // twinOf maps every name with a later context to the name with the first context.
      if (spec.copiesTie && q != spec.contexts.front()) twinOf[names.back()] = p + "+" + spec.contexts.front();
    }
  }
  names.insert(names.end(), spec.extra.begin(), spec.extra.end());
  // Comparing chars as unsigned gives plain byte order whatever the signedness of char, so for
  // example "a+b" sorts before "sil".
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  SearchModelSpec models;
  models.modelNum = static_cast<int>(names.size());
  models.streamNum = spec.streamNum;
  models.streamWidth = spec.streamWidth;
  models.mixtureNum = spec.mixtureNum;
  models.seed = spec.seed;
  buildModelSet(macro, models);
  std::map<std::string, int> indexOf;
  for (size_t m = 0; m < names.size(); ++m) indexOf[names[m]] = static_cast<int>(m);
  for (size_t m = 0; m < names.size(); ++m) {
    auto twin = twinOf.find(names[m]);
    // The assignment copies the whole model, its name included, so the name is set again on the
    // next line.
    if (twin != twinOf.end()) macro.m_model[static_cast<int>(m)] = macro.m_model[indexOf[twin->second]];
    setName(macro.m_model[static_cast<int>(m)], names[m]);
  }
}

void appendModelFrames(std::vector<float>& features, const macroClass& macro, int model, int frames, uint32_t seed) {
  SearchRandom random(seed);
  for (int s = 0; s < MAX_STATE_NUM; ++s) {
    // Frames are split evenly and the remainder goes to the first states, so 10 frames give 4, 3
    // and 3. One generator serves all states, so the draws continue from state to state.
    const int n = frames / MAX_STATE_NUM + (s < frames % MAX_STATE_NUM ? 1 : 0);
    appendStateFrames(features, macro, model, s, n, random);
  }
}

}  // namespace testsupport
