#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "frameGeometry.h"
#include "semitone.h"
#include "vecUtil.h"
#include "fatalError.h"
#include "numberUtil.h"
#include "pitchPathRun.h"

namespace {

// The jump cost between two lags: weight times the distance (or its square) of their keys. A key
// is the lag, its pitch in tenths of a semitone, or 0 when jumps cost nothing.
class lagDistance {
 public:
  lagDistance(const ptParam& prm, int largestLag)
      : m_method(prm.dpMethod), m_square(prm.dpPosDiffOrder != 1), m_weight(prm.indexDiffWeight),
        m_fs(prm.fs) {
    if (m_method != 2) return;
    m_tenths.resize(std::max(0, std::min(prm.pfLen, largestLag + 1)));
    for (size_t lag = 0; lag < m_tenths.size(); ++lag) m_tenths[lag] = tenthsOf(static_cast<int>(lag));
  }

  int key(int lag) const {
    if (m_method == 1) return lag;
    if (m_method != 2) return 0;
    return lag >= 0 && static_cast<size_t>(lag) < m_tenths.size() ? m_tenths[lag] : tenthsOf(lag);
  }

  // The 64-bit distance widened exactly, so the product is the only rounding before the sum.
  double jump(int keyA, int keyB) const {
    long long d = std::llabs(static_cast<long long>(keyA) - keyB);
    return static_cast<double>(m_weight) * static_cast<double>(m_square ? d * d : d);
  }

 private:
  int tenthsOf(int lag) const {
    if (lag == 0) return 0;
    return roundFloat(10.0f * freq2semitone(static_cast<float>(m_fs) / static_cast<float>(lag)));
  }

  int m_method;
  bool m_square;
  float m_weight;
  int m_fs;
  std::vector<int> m_tenths;
};

// The ACF keeps the largest scores. The AMDF, which keeps the smallest, runs on negated values:
// negation is exact and rounding is symmetric, so every score and tie comes out mirrored.
struct frameCosts {
  std::vector<double> cost;
  std::vector<int> key;
};

// First best previous candidate for one candidate, in the order of the previous frame.
int bestPredecessorInOrder(const frameCosts& prev, int key, const lagDistance& distance, float& best) {
  best = static_cast<float>(prev.cost[0] - distance.jump(prev.key[0], key));
  int bestJ = 0;
  for (size_t j = 1; j < prev.cost.size(); ++j) {
    float s = static_cast<float>(prev.cost[j] - distance.jump(prev.key[j], key));
    if (s > best) {
      best = s;
      bestJ = static_cast<int>(j);
    }
  }
  return bestJ;
}

// The same choice when no jump can raise a score: visit the previous candidates by falling cost
// and stop once even a free jump cannot reach the best, keeping the first position on ties.
int bestPredecessorPruned(const frameCosts& prev, const std::vector<int>& byCost, int key,
                          const lagDistance& distance, float& best) {
  int bestJ = -1;
  for (int j : byCost) {
    if (bestJ >= 0 && static_cast<float>(prev.cost[j]) < best) break;
    float s = static_cast<float>(prev.cost[j] - distance.jump(prev.key[j], key));
    if (bestJ < 0 || s > best || (s == best && j < bestJ)) {
      best = s;
      bestJ = j;
    }
  }
  return bestJ;
}

void sortByFallingCost(const std::vector<double>& cost, std::vector<int>& order) {
  order.resize(cost.size());
  for (size_t j = 0; j < order.size(); ++j) order[j] = static_cast<int>(j);
  std::sort(order.begin(), order.end(), [&cost](int a, int b) {
    return cost[a] > cost[b] || (cost[a] == cost[b] && a < b);
  });
}

}  // namespace

void pitchPathRun(pitchCandidatePool& pool, int begin, int end, const ptParam& prm, float* pitch,
                  int* chosenLag, double* cumCost) {
  if (end <= begin) return;
  if (prm.pfType != 0 && prm.pfType != 1) {
    fatalErrorf("Unknown ptParam.pfType=%d (line %d of file %s)", prm.pfType, 869, "lib\\audio");
  }
  const double sign = prm.pfType == 0 ? -1.0 : 1.0;
  const double pfWeight = prm.pfWeight;
  int largestLag = 0;
  for (int k = pool.first[begin]; k < pool.first[end]; ++k) largestLag = std::max(largestLag, pool.lag[k]);
  const lagDistance distance(prm, largestLag);
  const bool canPrune = prm.indexDiffWeight >= 0;

  frameCosts prev, cur;
  std::vector<int> byCost;
  auto startFrame = [&](frameCosts& row, int t) {
    const int first = pool.first[t], count = pool.count(t);
    row.cost.resize(count);
    row.key.resize(count);
    for (int i = 0; i < count; ++i) row.key[i] = distance.key(pool.lag[first + i]);
  };
  auto storeCosts = [&](const frameCosts& row, int t) {
    if (cumCost == nullptr) return;
    for (size_t i = 0; i < row.cost.size(); ++i) cumCost[pool.first[t] + i] = sign * row.cost[i];
  };

  startFrame(cur, begin);
  for (int i = 0; i < pool.count(begin); ++i) {
    cur.cost[i] = pfWeight * (sign * pool.pf[pool.first[begin] + i]);
    pool.back[pool.first[begin] + i] = -1;
  }
  storeCosts(cur, begin);

  for (int t = begin + 1; t < end; ++t) {
    std::swap(prev, cur);
    startFrame(cur, t);
    const bool prune = canPrune && std::none_of(prev.cost.begin(), prev.cost.end(),
                                                [](double c) { return std::isnan(c); });
    if (prune) sortByFallingCost(prev.cost, byCost);
    const int first = pool.first[t];
    for (int i = 0; i < pool.count(t); ++i) {
      float best = 0;
      int bestJ = prune ? bestPredecessorPruned(prev, byCost, cur.key[i], distance, best)
                        : bestPredecessorInOrder(prev, cur.key[i], distance, best);
      pool.back[first + i] = bestJ;
      cur.cost[i] = pfWeight * (sign * pool.pf[first + i]) + static_cast<double>(best);
    }
    storeCosts(cur, t);
  }

  // The running best is a float; each double cost must beat it strictly.
  float best = static_cast<float>(cur.cost[0]);
  int position = 0;
  for (size_t k = 1; k < cur.cost.size(); ++k) {
    if (cur.cost[k] > static_cast<double>(best)) {
      best = static_cast<float>(cur.cost[k]);
      position = static_cast<int>(k);
    }
  }
  for (int t = end - 1; t >= begin; --t) {
    const int k = pool.first[t] + position;
    chosenLag[t] = pool.lag[k];
    position = pool.back[k];
  }
  for (int t = begin; t < end; ++t) {
    pitch[t] = static_cast<float>(12.0 * std::log2(static_cast<double>(prm.fs) / chosenLag[t] / 440.0) + 69.0);
  }
}

void pitchPathDp(pitchFrame* frames, int n, const ptParam& prm, float* pitch) {
  if (n <= 0) return;
  pitchCandidatePool pool;
  pool.first.push_back(0);
  for (int t = 0; t < n; ++t) {
    if (frames[t].count < 1) {
      fatalErrorf("pitchPathDp: frame %d of the run has no candidate (line %d of file %s)", t,
                  __LINE__, "lib\\audio");
    }
    for (int i = 0; i < frames[t].count; ++i) {
      pool.lag.push_back(frames[t].candidates[i].lag);
      pool.pf.push_back(frames[t].candidates[i].pf);
    }
    pool.first.push_back(static_cast<int>(pool.lag.size()));
  }
  pool.back.resize(pool.lag.size());
  std::vector<double> cumCost(pool.lag.size());
  std::vector<int> chosenLag(n);
  pitchPathRun(pool, 0, n, prm, pitch, chosenLag.data(), cumCost.data());
  for (int t = 0; t < n; ++t) {
    frames[t].chosenLag = chosenLag[t];
    for (int i = 0; i < frames[t].count; ++i) {
      frames[t].candidates[i].back = pool.back[pool.first[t] + i];
      frames[t].candidates[i].cumCost = cumCost[pool.first[t] + i];
    }
  }
}
