/*
 * Searches for the stretch ratio or the slide position at which a pitch vector best matches a
 * reference. Both stretch searches share forEachStretch, which walks the ratios, fills distances
 * with 1e10 and calls back with each usable length. The callbacks resample the query into the
 * caller's work buffers and write distances[i]; vecMinIndex then picks the best of the counted
 * steps. bestShiftSearch slides the shorter vector along the longer one with its own work vector.
 */
#include "pitchSearch.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "oldFatal.h"
#include "oldResample.h"
#include "oldVectors.h"

namespace oldUtility {

namespace {

constexpr double kNoDistance = 1e10;

// Runs compare(i, L) for each step whose stretched length L, evaluated left to right in double,
// is at least 1, until a step's L is longer than the reference or not finite. Every distance
// starts at 1e10. Returns the number of steps counted, those with L below 1 included.
template <typename Compare>
int forEachStretch(int n, double lowest, double highest, int steps, int refLength, double* distances,
                   Compare compare) {
  for (int i = 0; i < steps; ++i) distances[i] = kNoDistance;
  int count = 0;
  for (int i = 0; i < steps; ++i) {
    // Example: 5 steps from 0.5 to 1.5 with n = 100 give lengths 50, 75, 100, 125, 150; with
    // refLength 120 the loop breaks at 125 and count is 3.
    double ratio = steps == 1 ? lowest : lowest + (i * (highest - lowest)) / (steps - 1);
    double length = std::trunc(n * ratio);
    if (!std::isfinite(length) || length > refLength) break;
    ++count;
    // Nothing to resample into, and no length to divide by.
    if (length >= 1) compare(i, static_cast<int>(length));
  }
  return count;
}

}  // namespace

double pitchShiftSearch(const double* query, int n, const double* reference, int refLength, double lowest,
                        double highest, int steps, int method, double* distances, double* shifts, double* work1,
                        double* work2, int& bestStep, double boundPerValue) {
  int count = forEachStretch(n, lowest, highest, steps, refLength, distances, [&](int i, int length) {
    linearResampleDouble(query, n, work1, length);
    printf("i = %d\n", i);
    vecPrint(work1, length, "newPitch");
    vecSubtract(work1, reference, length, work2);
    double shift;
    // vecMedian reorders work2, which is scratch here; work1 is then shifted in place.
    if (method == 1) shift = vecMedian(work2, length);
    else if (method == 2) shift = vecMean(work2, length);
    else fatalAt(334, "Unknown distance type");
    vecSubtractScalar(work1, shift, length, work1);
    // When the bound is passed the stored value is 1e10 divided by length, not 1e10 itself.
    distances[i] = vecDistanceBounded(work1, reference, length, method, length * boundPerValue) / length;
    shifts[i] = shift;
  });
  // Steps with a length below 1 are among the counted ones and still hold 1e10.
  return vecMinIndex(distances, count, bestStep);
}

double pitchStretchSearch(const double* query, int n, const double* reference, int refLength, double lowest,
                          double highest, int steps, int method, double* distances, double* work, int& bestStep) {
  int count = forEachStretch(n, lowest, highest, steps, refLength, distances, [&](int i, int length) {
    linearResampleDouble(query, n, work, length);
    distances[i] = vecDistance(work, reference, length, method) / length;
  });
  return vecMinIndex(distances, count, bestStep);
}

double bestShiftSearch(const double* a, int na, const double* b, int nb, int method, double& bestShift,
                       int& bestPosition) {
  bestShift = kNoDistance;
  bestPosition = -1;
  if (na <= 0 || nb <= 0) return kNoDistance;
  // From here a is the shorter, so every position p keeps b + p within b.
  if (na > nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (method != 1 && method != 2) fatalAt(392, "Unknown distance type");
  double best = kNoDistance;
  std::vector<double> work(static_cast<size_t>(na));
  for (int p = 0; p <= nb - na; ++p) {
    vecSubtract(a, b + p, na, work.data());
    // work first holds the differences, which vecMedian may reorder, and is then overwritten by
    // the shifted a.
    double shift = method == 1 ? vecMedian(work.data(), na) : vecMean(work.data(), na);
    vecSubtractScalar(a, shift, na, work.data());
    double distance = vecDistance(work.data(), b + p, na, method);
    // Strict less keeps the first of equal distances; a distance of 1e10 or more is never
    // recorded.
    if (distance < best) {
      best = distance;
      bestShift = shift;
      bestPosition = p;
    }
  }
  return best;
}

}  // namespace oldUtility
