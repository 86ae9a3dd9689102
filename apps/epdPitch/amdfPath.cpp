#include "amdfPath.h"

#include <algorithm>
#include <cmath>

namespace epdpitch {

namespace {

// The smallest previous cost at or left of each position (lower) and at or right of it (upper):
// bounds on what the rest of a scan can still find.
struct costBounds {
  std::vector<int64_t> lower, upper;
  void update(const std::vector<int64_t>& cost) {
    const size_t n = cost.size();
    lower.resize(n);
    upper.resize(n);
    for (size_t j = 0; j < n; ++j) lower[j] = j == 0 ? cost[0] : std::min(lower[j - 1], cost[j]);
    for (size_t j = n; j-- > 0;) upper[j] = j + 1 == n ? cost[j] : std::min(upper[j + 1], cost[j]);
  }
};

// The cheapest predecessor of candidate i. A jump cost grows with the distance, so each side is
// scanned outward from the same lag and left once the cheapest cost still ahead on that side plus
// the jump cannot beat the best so far. Among equal costs the smaller position wins: the left
// side goes on through ties, the right side stops at them.
void cheapestPredecessor(const std::vector<int>& lags, const std::vector<int64_t>& jumpCost, const int64_t* previous,
                         const costBounds& bounds, int i, int64_t& best, int& bestPosition) {
  const int count = static_cast<int>(lags.size());
  best = INT64_MAX;
  bestPosition = -1;
  for (int j = i; j >= 0; --j) {
    const int64_t jump = jumpCost[lags[i] - lags[j]];
    if (bounds.lower[j] + jump > best) break;
    const int64_t c = previous[j] + jump;
    if (c <= best) {
      best = c;
      bestPosition = j;
    }
  }
  for (int j = i + 1; j < count; ++j) {
    const int64_t jump = jumpCost[lags[j] - lags[i]];
    if (bounds.upper[j] + jump >= best) break;
    const int64_t c = previous[j] + jump;
    if (c < best) {
      best = c;
      bestPosition = j;
    }
  }
}

}  // namespace

void amdfDpPath(const int* rows, int rowLen, int frameCount, const std::vector<int>& lags, const pitchParam& prm,
                amdfPath& path) {
  const int count = static_cast<int>(lags.size());
  path.chosenLag.assign(std::max(frameCount, 0), 0);
  path.back.assign(static_cast<size_t>(std::max(frameCount, 0)) * count, -1);
  path.cumCost.assign(count, 0);
  if (frameCount < 1 || count < 1) return;

  std::vector<int64_t> jumpCost(lags.back() - lags.front() + 1);
  for (size_t d = 0; d < jumpCost.size(); ++d) {
    jumpCost[d] = static_cast<int64_t>(prm.ppcIndexDiffWeight) * static_cast<int64_t>(d * d);
  }
  auto amdfCost = [&](int t, int k) {
    return static_cast<int64_t>(rows[static_cast<size_t>(t) * rowLen + lags[k]]) * prm.amdfWeight;
  };

  std::vector<int64_t>& cost = path.cumCost;
  std::vector<int64_t> previous(count);
  costBounds bounds;
  for (int k = 0; k < count; ++k) cost[k] = amdfCost(0, k);
  for (int t = 1; t < frameCount; ++t) {
    cost.swap(previous);
    bounds.update(previous);
    int* back = path.back.data() + static_cast<size_t>(t) * count;
    for (int i = 0; i < count; ++i) {
      int64_t best;
      cheapestPredecessor(lags, jumpCost, previous.data(), bounds, i, best, back[i]);
      cost[i] = best + amdfCost(t, i);
    }
  }

  int k = static_cast<int>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  for (int t = frameCount - 1; t >= 0; --t) {
    path.chosenLag[t] = lags[k];
    k = path.back[static_cast<size_t>(t) * count + k];
  }
}

double lagSemitone(int fs, int lag) { return 69 + 12 * std::log2(static_cast<double>(fs) / (440.0 * lag)); }

}  // namespace epdpitch
