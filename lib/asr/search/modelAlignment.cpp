// The likelihood members of the search object: the cached state likelihood and the alignment of
// one model to a range of frames.
#include <cstdio>

#include "fatalError.h"
#include "viterbi.h"

// stateProb reads the frame stream by stream, each stream its width further on, so the widths must
// sum to no more than vecSize.
void viterbiClass::checkStreamLayout(const macroClass& macro, int vecSize) {
  int width = 0;
  bool valid = macro.m_streamNum >= 1 && macro.m_streamNum <= MAX_STREAM_NUM;
  for (int k = 0; valid && k < macro.m_streamNum; ++k) {
    valid = macro.m_streamWidth[k] >= 1 && macro.m_streamWidth[k] <= MAX_PARAM_NUM;
    width += macro.m_streamWidth[k];
  }
  if (!valid || width > vecSize) {
    fatalErrorf("Error: the model streams (m_streamNum=%d, widths %d %d %d) do not fit vecSize=%d (line %d of file %s)",
                macro.m_streamNum, macro.m_streamWidth[0], macro.m_streamWidth[1], macro.m_streamWidth[2], vecSize,
                __LINE__, VITERBI_SOURCE);
  }
}

float viterbiClass::stateProb(const float* frame, const macroClass& macro, int model, int state) {
  stateProbCache& cache = m_stateProbCache[model];
  // The cache is keyed by the frame's address per model and state: a second call for the same
  // frame is a lookup, and clearStateProbCache nulls the keys between searches.
  if (cache.frameKey[state] == frame) return cache.value[state];
  ++m_stats.stateEvaluations;
  const hmmState& hmm = macro.m_model[model].state[state];
  const float* x = frame;
  float sum = 0.0f;
  for (int k = 0; k < macro.m_streamNum; ++k) {
    const hmmStream& stream = hmm.stream[k];
    const int width = macro.m_streamWidth[k];
    // -1e10 serves as the log of zero. Mixtures whose weight is not above the floor, NaN included,
    // are skipped; if all are skipped, the stream adds -1e10.
    double acc = -1e10;
    for (int j = 0; j < stream.mixtureNum; ++j) {
      const hmmMixture& mixture = stream.mixture[j];
      if (!(mixture.weight > MIXTURE_WEIGHT_FLOOR)) continue;
      const float term = mixtureLogDensity(x, mixture, width) + mixture.weight;
      acc = logAdd(acc, term);
    }
    sum = sum + static_cast<float>(acc);
    x += width;
  }
  cache.frameKey[state] = frame;
  cache.value[state] = sum;
  return sum;
}

float viterbiClass::modelProb(const float* features, int vecSize, int frameId1, int frameId2, const macroClass& macro,
                              int modelIdx, int frameNum) {
  // Computed in long long, so that extreme frame ids cannot overflow the difference.
  const long long n = static_cast<long long>(frameId2) - frameId1 + 1;
  // A range shorter than MAX_STATE_NUM frames returns LOG_ZERO with only a warning, before the
  // other arguments are checked.
  if (n < MAX_STATE_NUM) {
    printf("Warning in viterbiClass::modelProb: modelIdx=%d, frameId1=%d, frameId2=%d, frameNum=%lld<MAX_STATE_NUM=%d\n",
           modelIdx, frameId1, frameId2, n, MAX_STATE_NUM);
    return LOG_ZERO;
  }
  if (features == nullptr || frameId1 < 0 || frameId2 > frameNum - 1) {
    fatalErrorf("Error in viterbiClass::modelProb: modelIdx=%d, frames %d to %d outside the %d frames of the "
                "features (line %d of file %s)",
                modelIdx, frameId1, frameId2, features == nullptr ? 0 : frameNum, __LINE__, VITERBI_SOURCE);
  }
  if (modelIdx < 0 || modelIdx >= macro.m_modelNum) {
    fatalErrorf("Error in viterbiClass::modelProb: modelIdx=%d outside [0, %d] (line %d of file %s)", modelIdx,
                macro.m_modelNum - 1, __LINE__, VITERBI_SOURCE);
  }
  checkCacheSize(macro);
  checkStreamLayout(macro, vecSize);

  // Only the last row of the alignment table is needed: delta[s] for states 0 to 2.
  const float(&a)[MAX_HMM_STATE_NUM][MAX_HMM_STATE_NUM] = macro.m_model[modelIdx].transp;
  const float* x = features + static_cast<int64_t>(frameId1) * vecSize;
  float delta0 = stateProb(x, macro, modelIdx, 0);
  float delta1 = LOG_ZERO;
  float delta2 = LOG_ZERO;
  for (long long t = 1; t < n; ++t) {
    x += vecSize;
    // All three next values come from the old deltas before any delta is overwritten.
    const float next0 = (delta0 + a[1][1]) + stateProb(x, macro, modelIdx, 0);
    const float move1 = delta0 + a[1][2];
    const float stay1 = delta1 + a[2][2];
    const float next1 = stateProb(x, macro, modelIdx, 1) + (stay1 < move1 ? move1 : stay1);
    const float move2 = delta1 + a[2][3];
    const float stay2 = delta2 + a[3][3];
    const float next2 = stateProb(x, macro, modelIdx, 2) + (stay2 < move2 ? move2 : stay2);
    delta0 = next0;
    delta1 = next1;
    delta2 = next2;
  }
  // The best path ending in state 2 at frameId2; the transition to the exit state is not added.
  return delta2;
}
