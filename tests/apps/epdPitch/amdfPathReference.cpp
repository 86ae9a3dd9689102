/*
 * Chooses one lag per frame by dynamic programming. Each candidate's cumCost is its weighted amdf
 * plus the cheapest previous cumCost with a squared lag-jump penalty, and back records that
 * predecessor. The path is then traced from the cheapest last candidate.
 */
#include "amdfPathReference.h"

#include <cstddef>

namespace epdpitchtest {

void referenceAmdfDpPath(std::vector<amdfFrame>& frames, const epdpitch::pitchParam& prm) {
  for (amdfCandidate& c : frames[0].candidates) {
    c.cumCost = static_cast<int64_t>(c.amdf) * prm.amdfWeight;
    c.back = -1;
  }
  for (size_t t = 1; t < frames.size(); ++t) {
    std::vector<amdfCandidate>& previous = frames[t - 1].candidates;
    for (amdfCandidate& c : frames[t].candidates) {
      int64_t best = INT64_MAX;
      for (size_t j = 0; j < previous.size(); ++j) {
        const int64_t d = previous[j].lag - c.lag;
        const int64_t cost = previous[j].cumCost + prm.ppcIndexDiffWeight * d * d;
        // Strict less-than keeps the lowest index on equal costs, both here and when the cheapest
        // last candidate is picked.
        if (cost < best) {
          best = cost;
          c.back = static_cast<int>(j);
        }
      }
      c.cumCost = best + static_cast<int64_t>(c.amdf) * prm.amdfWeight;
    }
  }
  std::vector<amdfCandidate>& last = frames.back().candidates;
  int k = 0;
  for (size_t i = 1; i < last.size(); ++i) {
    if (last[i].cumCost < last[k].cumCost) k = static_cast<int>(i);
  }
  for (size_t t = frames.size(); t-- > 0;) {
    frames[t].chosenLag = frames[t].candidates[k].lag;
    // Frame 0's back of -1 lands in k only on the loop's last step, so it is never used as an
    // index.
    k = frames[t].candidates[k].back;
  }
}

std::vector<amdfFrame> framesOfRows(const std::vector<int>& rows, int rowLen, const std::vector<int>& lags) {
  // Integer division drops a trailing partial row.
  std::vector<amdfFrame> frames(rows.size() / rowLen);
  for (size_t t = 0; t < frames.size(); ++t) {
    for (int lag : lags) frames[t].candidates.push_back({lag, rows[t * rowLen + lag], 0, 0});
  }
  return frames;
}

}  // namespace epdpitchtest
