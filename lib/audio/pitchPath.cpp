#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fatalError.h"
#include "numberUtil.h"
#include "pitchPathRun.h"
#include "semitone.h"
#include "vectorClones.h"

namespace {

// The jump cost between two lags: weight times the distance (or its square) of their keys. A key
// is the lag, its pitch in tenths of a semitone, or 0 when jumps cost nothing.
class lagDistance {
 public:
  lagDistance(const ptParam& prm, int largestLag)
      : m_method(prm.dpMethod), m_square(prm.dpPosDiffOrder != 1), m_weight(prm.indexDiffWeight),
        m_fs(prm.fs) {
    if (m_method == 2) {
      m_tenths.resize(std::max(0, std::min(prm.pfLen, largestLag + 1)));
      for (size_t lag = 0; lag < m_tenths.size(); ++lag) m_tenths[lag] = tenthsOf(static_cast<int>(lag));
    } else if (largestLag <= maxTabledLag) {
      // Keys that are the lag (or nothing) make the jump a function of the lag difference.
      m_byDifference.resize(2 * static_cast<size_t>(largestLag) + 1);
      for (int d = -largestLag; d <= largestLag; ++d) m_byDifference[d + largestLag] = jump(key(d), key(0));
      m_largestLag = largestLag;
    }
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

  // Jumps from lag, lag + 1, ... to the lag `to`, or null when they are not tabled.
  const double* fromConsecutiveLags(int lag, int to) const {
    if (m_byDifference.empty() || lag < 0 || to < 0) return nullptr;
    return m_byDifference.data() + (lag - to + m_largestLag);
  }

 private:
  static constexpr int maxTabledLag = 1 << 16;

  int tenthsOf(int lag) const {
    if (lag == 0) return 0;
    return roundFloat(10.0f * freq2semitone(static_cast<float>(m_fs) / static_cast<float>(lag)));
  }

  int m_method;
  bool m_square;
  float m_weight;
  int m_fs;
  std::vector<int> m_tenths;
  std::vector<double> m_byDifference;
  int m_largestLag = 0;
};

// The accumulated costs and distance keys of one frame's candidates. The ACF keeps the largest
// scores; the AMDF, which keeps the smallest, runs on negated costs: negation is exact and
// rounding symmetric, so every score and every tie comes out mirrored.
struct frameCosts {
  std::vector<double> cost;
  std::vector<int> key;
  int firstLag = 0;
  bool consecutive = false;  // lags firstLag, firstLag + 1, ...
};

// Scores s[j] = float(cost[j] - jump) of every previous candidate, in a row the compiler can
// vectorise; the row is padded to whole vectors with -inf.
constexpr int lanes = 8;

VECTOR_CLONES
void scoreRow(const double* cost, const double* jump, int n, float* row) {
  for (int j = 0; j < n; ++j) row[j] = static_cast<float>(cost[j] - jump[j]);
}

void scoreRowByKeys(const frameCosts& prev, int key, const lagDistance& distance, float* row) {
  for (size_t j = 0; j < prev.cost.size(); ++j) row[j] = static_cast<float>(prev.cost[j] - distance.jump(prev.key[j], key));
}

typedef float floatLanes __attribute__((vector_size(lanes * sizeof(float))));
typedef int intLanes __attribute__((vector_size(lanes * sizeof(int))));

// The largest score and its first position. Finite costs and weights give no NaN, so each lane
// may keep its own largest score with its first position; the first position among the lanes
// that hold the overall largest is then what a strict in-order comparison keeps.
VECTOR_CLONES
int firstLargest(const float* row, int paddedCount) {
  floatLanes top, v;
  intLanes at = {0, 1, 2, 3, 4, 5, 6, 7}, position = at;
  std::memcpy(&top, row, sizeof top);
  for (int j = lanes; j < paddedCount; j += lanes) {
    std::memcpy(&v, row + j, sizeof v);
    at += lanes;
    intLanes higher = v > top;
    top = higher ? v : top;
    position = higher ? at : position;
  }
  float best = top[0];
  int bestJ = position[0];
  for (int k = 1; k < lanes; ++k) {
    if (top[k] > best || (top[k] == best && position[k] < bestJ)) {
      best = top[k];
      bestJ = position[k];
    }
  }
  return bestJ;
}

// The first best previous candidate in order when a score may be NaN.
int firstLargestInOrder(const float* row, int count) {
  float best = row[0];
  int bestJ = 0;
  for (int j = 1; j < count; ++j) {
    if (row[j] > best) {
      best = row[j];
      bestJ = j;
    }
  }
  return bestJ;
}

void describeFrame(frameCosts& row, const pitchCandidatePool& pool, int t, const lagDistance& distance) {
  const int first = pool.first[t], count = pool.count(t);
  row.cost.resize(count);
  row.key.resize(count);
  row.firstLag = pool.lag[first];
  row.consecutive = true;
  for (int i = 0; i < count; ++i) {
    row.key[i] = distance.key(pool.lag[first + i]);
    if (pool.lag[first + i] != row.firstLag + i) row.consecutive = false;
  }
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
  int largestLag = 0, largestCount = 0;
  for (int t = begin; t < end; ++t) {
    largestCount = std::max(largestCount, pool.count(t));
    for (int k = pool.first[t]; k < pool.first[t + 1]; ++k) largestLag = std::max(largestLag, pool.lag[k]);
  }
  const lagDistance distance(prm, largestLag);
  const bool finiteWeights = std::isfinite(prm.indexDiffWeight) && std::isfinite(prm.pfWeight);
  std::vector<float> scores(largestCount + lanes, -INFINITY);

  frameCosts prev, cur;
  auto storeCosts = [&](const frameCosts& row, int t) {
    if (cumCost == nullptr) return;
    for (size_t i = 0; i < row.cost.size(); ++i) cumCost[pool.first[t] + i] = sign * row.cost[i];
  };

  describeFrame(cur, pool, begin, distance);
  for (int i = 0; i < pool.count(begin); ++i) {
    cur.cost[i] = pfWeight * (sign * pool.pf[pool.first[begin] + i]);
    pool.back[pool.first[begin] + i] = -1;
  }
  storeCosts(cur, begin);

  for (int t = begin + 1; t < end; ++t) {
    std::swap(prev, cur);
    describeFrame(cur, pool, t, distance);
    const int m = static_cast<int>(prev.cost.size());
    const bool noNaN = finiteWeights && std::none_of(prev.cost.begin(), prev.cost.end(),
                                                     [](double c) { return std::isnan(c); });
    std::fill(scores.begin() + m, scores.end(), -INFINITY);
    const int paddedCount = (m + lanes - 1) / lanes * lanes;
    const int first = pool.first[t];
    for (int i = 0; i < pool.count(t); ++i) {
      const double* jumps = prev.consecutive ? distance.fromConsecutiveLags(prev.firstLag, pool.lag[first + i]) : nullptr;
      if (jumps != nullptr) {
        scoreRow(prev.cost.data(), jumps, m, scores.data());
      } else {
        scoreRowByKeys(prev, cur.key[i], distance, scores.data());
      }
      const int bestJ = noNaN ? firstLargest(scores.data(), paddedCount) : firstLargestInOrder(scores.data(), m);
      pool.back[first + i] = bestJ;
      cur.cost[i] = pfWeight * (sign * pool.pf[first + i]) + static_cast<double>(scores[bestJ]);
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
