/*
 * Supplies the seeded random numbers, model sets and feature rows for the search tests.
 * SearchRandom draws from std::mt19937, whose sequence the standard fixes, and turns its 32-bit
 * outputs into uniform, bounded and normal values itself. buildModelSet fills a macroClass with
 * log weights, means, inverse variances, gconst terms and log transitions. appendStateFrames reads
 * those fields back to sample frames, undoing the log weights with exp.
 */
#include "searchModels.h"

#include <cmath>
#include <string>

#include "macroReading.h"

namespace testsupport {

float SearchRandom::uniform(float lo, float hi) {
  // The top 24 bits over 2^24 give an exactly representable unit value in [0, 1).
  const float unit = static_cast<float>(m_engine() >> 8) / static_cast<float>(1 << 24);
  return lo + (hi - lo) * unit;
}

// n must be positive; below(3) gives 0, 1 or 2.
int SearchRandom::below(int n) { return static_cast<int>(m_engine() % static_cast<uint32_t>(n)); }

float SearchRandom::normal() {
  // The shift leaves 27 bits, 0 to 134217727. Adding 1 and dividing by 2^27 + 1 keeps u1 in (0,
  // 1), so the logarithm stays finite.
  const double u1 = (static_cast<double>(m_engine() >> 5) + 1.0) / 134217729.0;
  const double u2 = static_cast<double>(m_engine() >> 5) / 134217728.0;
  // Box-Muller with angle 2π·u2: one standard normal value per two draws.
  return static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2));
}

void buildModelSet(macroClass& macro, const SearchModelSpec& spec) {
  SearchRandom random(spec.seed);
  macro.m_modelNum = spec.modelNum;
  macro.m_streamNum = spec.streamNum;
  // Streams beyond streamNum get width 0.
  for (int k = 0; k < MAX_STREAM_NUM; ++k) macro.m_streamWidth[k] = k < spec.streamNum ? spec.streamWidth : 0;
  macro.m_model = allocateModels(static_cast<size_t>(spec.modelNum));
  for (int m = 0; m < spec.modelNum; ++m) {
    hmmModel& model = macro.m_model[m];
    std::string name = std::to_string(m);
    name.insert(name.begin(), 'm');
    // The name is "m" plus the index, copied one byte short of the buffer size.
    name.copy(model.name, sizeof model.name - 1);
    // emittingStates is cycled: with {3, 1, 2}, model 3 gets 3 emitting states again.
    const int emitting = spec.emittingStates[static_cast<size_t>(m) % spec.emittingStates.size()];
    // Two extra non-emitting states frame the emitting ones, so transp indexes run 0 to emitting +
    // 1.
    model.stateNum = emitting + 2;
    for (int s = 0; s < emitting; ++s) {
      for (int k = 0; k < spec.streamNum; ++k) {
        hmmStream& stream = model.state[s].stream[k];
        stream.mixtureNum = spec.mixtureNum;
        // Each stream takes its own block of mixtures from the macro's pool.
        stream.mixture = macro.m_mixtures.take(spec.mixtureNum);
        std::vector<float> weights(static_cast<size_t>(spec.mixtureNum));
        float total = 0;
        // Draws in [0.2, 1] are divided by their sum, so draws 0.4 and 0.6 give weights log 0.4
        // and log 0.6.
        for (float& w : weights) total += (w = random.uniform(0.2f, 1.0f));
        for (int j = 0; j < spec.mixtureNum; ++j) {
          hmmMixture& mixture = stream.mixture[j];
          mixture.weight = static_cast<float>(std::log(static_cast<double>(weights[static_cast<size_t>(j)] / total)));
          double gconst = 0;
          for (int e = 0; e < spec.streamWidth; ++e) {
            mixture.mean[e] = random.uniform(-1.5f, 1.5f);
            mixture.var[e] = random.uniform(0.5f, 2.0f);
            // With var holding 1/σ², the sum of log(2π/var) is log((2π)^n ∏σ²).
            gconst += std::log(6.283185307179586 / mixture.var[e]);
          }
          mixture.gconst = static_cast<float>(gconst);
        }
      }
    }
    // Entering the first emitting state is certain: log 1 = 0.
    model.transp[0][1] = 0.0f;
    for (int s = 1; s <= emitting; ++s) {
      // Each emitting state stays with p in [0.3, 0.9] and moves on with 1 - p. The last one moves
      // to state emitting + 1.
      const float stay = random.uniform(0.3f, 0.9f);
      model.transp[s][s] = static_cast<float>(std::log(static_cast<double>(stay)));
      model.transp[s][s + 1] = static_cast<float>(std::log(static_cast<double>(1.0f - stay)));
    }
  }
}

std::vector<float> randomFeatures(int frameNum, int vecSize, uint32_t seed) {
  SearchRandom random(seed);
  std::vector<float> features(static_cast<size_t>(frameNum) * static_cast<size_t>(vecSize));
  for (float& v : features) v = random.normal();
  return features;
}

void appendStateFrames(std::vector<float>& features, const macroClass& macro, int model, int state, int frameNum,
                       SearchRandom& random) {
  // state[] is indexed from 0 for the first emitting state, as buildModelSet fills it.
  const hmmState& hmm = macro.m_model[model].state[state];
  for (int f = 0; f < frameNum; ++f) {
    for (int k = 0; k < macro.m_streamNum; ++k) {
      const hmmStream& stream = hmm.stream[k];
      // Pick a mixture by its weight.
      float u = random.uniform(0.0f, 1.0f);
      int j = 0;
      for (; j < stream.mixtureNum - 1; ++j) {
        u -= std::exp(stream.mixture[j].weight);
        if (u < 0) break;
      }
      const hmmMixture& mixture = stream.mixture[j];
      for (int e = 0; e < macro.m_streamWidth[k]; ++e) {
        // Dividing by sqrt of the inverse variance scales the unit normal to the mixture's
        // standard deviation.
        features.push_back(mixture.mean[e] + random.normal() / std::sqrt(mixture.var[e]));
      }
    }
  }
}

}  // namespace testsupport
