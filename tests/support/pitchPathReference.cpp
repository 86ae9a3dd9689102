/*
 * Picks one lag per frame by dynamic programming. Each candidate's cumulative cost is its weighted
 * pf plus the best predecessor's cost, adjusted by a jump penalty between the two lags, and back
 * records that predecessor. The path is traced back from the best final candidate, and its lags
 * become semitones. For pfType 0 lower costs win and the penalty is added; otherwise higher costs
 * win and the penalty is subtracted.
 */
#include "pitchPathReference.h"

#include <cmath>
#include <cstdlib>

#include "numberUtil.h"
#include "semitone.h"

namespace testsupport {

void referencePitchPath(std::vector<referenceFrame>& frames, const ptParam& prm, std::vector<float>& pitch) {
  const int n = static_cast<int>(frames.size());
  // Each lag gets the pitch of fs/lag in tenths of a semitone, rounded; dpMethod 2 uses these
  // values, and lag 0 stays 0.
  std::vector<int> tenths(prm.pfLen, 0);
  for (int lag = 1; lag < prm.pfLen; ++lag) {
    tenths[lag] = roundFloat(10 * freq2semitone(static_cast<float>(prm.fs) / static_cast<float>(lag)));
  }
  // dpMethod 1 measures the lag difference and dpMethod 2 the difference in tenths of a semitone;
  // any other method gives no penalty. Order 1 keeps the difference and any other order squares
  // it, so lags 100 and 103 under method 1 and order 2 cost 9.
  auto costTerm = [&](int a, int b) -> long long {
    long long d = 0;
    if (prm.dpMethod == 1) d = std::llabs(static_cast<long long>(a) - b);
    if (prm.dpMethod == 2) d = std::llabs(static_cast<long long>(tenths[a]) - tenths[b]);
    return prm.dpPosDiffOrder == 1 ? d : d * d;
  };
  const bool amdf = prm.pfType == 0;

  for (referenceCandidate& c : frames[0].candidates) {
    c.cumCost = static_cast<double>(prm.pfWeight) * c.pf;
    c.back = -1;
  }
  for (int t = 1; t < n; ++t) {
    const std::vector<referenceCandidate>& previous = frames[t - 1].candidates;
    for (referenceCandidate& c : frames[t].candidates) {
      // best is a float, so each candidate's score is rounded to float before it is compared. The
      // comparisons are strict, so ties keep the earliest predecessor.
      float best = 0;
      int bestJ = -1;
      for (size_t j = 0; j < previous.size(); ++j) {
        double jump = static_cast<double>(prm.indexDiffWeight) * static_cast<double>(costTerm(previous[j].lag, c.lag));
        float s = static_cast<float>(amdf ? previous[j].cumCost + jump : previous[j].cumCost - jump);
        if (j == 0 || (amdf ? s < best : s > best)) {
          best = s;
          bestJ = static_cast<int>(j);
        }
      }
      // back indexes the candidate vector of the previous frame.
      c.back = bestJ;
      c.cumCost = static_cast<double>(prm.pfWeight) * c.pf + best;
    }
  }

  const std::vector<referenceCandidate>& last = frames[n - 1].candidates;
  float best = 0;
  int position = -1;
  for (size_t k = 0; k < last.size(); ++k) {
    if (k == 0 || (amdf ? last[k].cumCost < best : last[k].cumCost > best)) {
      best = static_cast<float>(last[k].cumCost);
      position = static_cast<int>(k);
    }
  }
  // The traceback starts at the best final candidate and follows back one frame per step; frame
  // 0's back of -1 is read only after the last step.
  pitch.assign(n, 0);
  for (int t = n - 1; t >= 0; --t) {
    frames[t].chosenLag = frames[t].candidates[position].lag;
    position = frames[t].candidates[position].back;
  }
  for (int t = 0; t < n; ++t) {
    // This converts fs/lag in Hz to MIDI semitones, with 440 Hz at 69.
    pitch[t] = static_cast<float>(12 * std::log2(static_cast<double>(prm.fs) / frames[t].chosenLag / 440) + 69);
  }
}

}  // namespace testsupport
