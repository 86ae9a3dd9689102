/*
 * Turns one pitch-function row into a pitch or into candidate lags. turningPoints finds the
 * centres of valleys or peaks for localMinima and localMaxima, and pf2candidates filters these to
 * the pitch range. pf2pitch skips the flank beside lag 0, takes the best value up to maxLag and
 * rates its clarity.
 */
#include "fatalError.h"
#include "numberUtil.h"
#include "pitch.h"
#include "semitone.h"
#include "vecUtil.h"

namespace {

// A turn after a run of strict steps in one direction marks the run's flat centre.
template <class Before>
int turningPoints(const float* v, int n, int* positions, Before before) {
  int count = 0;
  bool stepped = false;
  int start = 0;
  for (int j = 1; j < n; ++j) {
    // A strict step toward the extremum starts or restarts a run, and equal values leave start
    // alone, so a flat bottom spans start .. j - 1.
    if (before(v[j], v[j - 1])) {
      stepped = true;
      start = j;
    } else if (stepped && before(v[j - 1], v[j])) {
      // Example: a fall at 3, a bottom at 3 and 4 and a rise at 5 give (3 + 5) / 2 = 4, the later
      // of the two middles.
      positions[count++] = (start + j) / 2;
      stepped = false;
    }
  }
  return count;
}

[[noreturn]] void unknownType(int pfType, int line) {
  fatalErrorf("Unknown ptParam.pfType=%d (line %d of file %s)", pfType, line, "lib\\audio");
}

}  // namespace

int localMinima(const float* v, int n, int* positions) {
  return turningPoints(v, n, positions, [](float a, float b) { return a < b; });
}

int localMaxima(const float* v, int n, int* positions) {
  return turningPoints(v, n, positions, [](float a, float b) { return a > b; });
}

float pf2pitch(const float* pf, int pfLen, const ptParam& prm, float* clarity) {
  const bool acf = prm.pfType == 1;
  if (!acf && prm.pfType != 0) unknownType(prm.pfType, 550);
  const int lo = prm.minLag, hi = prm.maxLag;
  // The flank beside lag 0 falls (ACF) or rises (AMDF) until the function first turns.
  int i = lo;
  while (i < pfLen - 1 && (acf ? pf[i + 1] <= pf[i] : pf[i + 1] >= pf[i])) ++i;
  // If the function never turns before the end, the search starts again from minLag.
  if (i == pfLen - 1) i = lo;
  // When the flank runs past maxLag, there is no pitch in range.
  if (hi < i) {
    if (clarity != nullptr) *clarity = 0;
    return 0;
  }
  int offset = 0;
  float best = acf ? vecMaxIndex(pf + i, hi - i + 1, &offset) : vecMinIndex(pf + i, hi - i + 1, &offset);
  const int lag = i + offset;
  const float pitch = freq2semitone(static_cast<float>(prm.fs) / static_cast<float>(lag));
  if (clarity != nullptr) {
    if (acf) {
      if (best < 0) best = 0;
      // ACF clarity is the peak over the lag-0 value; a ratio above 1 stores 0.
      float c = pf[0] != 0 ? best / pf[0] : 0;
      *clarity = c > 1 ? 0 : c;
    } else {
      // AMDF clarity compares the valley to the largest value over the same span.
      const float largest = vecMax(pf + i, hi - i + 1);
      *clarity = largest != 0 ? 1 - best / largest : 0;
    }
  }
  return pitch;
}

int pf2candidates(const float* pf, int pfLen, const ptParam& prm, int* lags) {
  int count = 0;
  if (prm.dpUseLocalOptim == 1) {
    if (prm.pfType == 0) {
      count = localMinima(pf, pfLen, lags);
    } else if (prm.pfType == 1) {
      count = localMaxima(pf, pfLen, lags);
    } else {
      unknownType(prm.pfType, 691);
    }
  } else {
    for (int lag = 0; lag < pfLen; ++lag) lags[count++] = lag;
  }
  // The lag limits are derived here from the pitch range, not taken from prm.minLag and
  // prm.maxLag; lag 0 is always dropped.
  const int lo = roundFloat(static_cast<float>(prm.fs) / semitone2freq(prm.maxPitch));
  const int hi = roundFloat(static_cast<float>(prm.fs) / semitone2freq(prm.minPitch));
  int kept = 0;
  for (int k = 0; k < count; ++k) {
    if (lags[k] != 0 && lags[k] >= lo && lags[k] <= hi) lags[kept++] = lags[k];
  }
  return kept;
}
