/*
 * Implements the plain-array helpers of oldVectors.h for double: conversions, hole removal,
 * statistics, a quickselect median and distances. vecMedian works through vecPartition and
 * vecMinIndex and reorders its input. The distance functions share pointDistance and reject any
 * method but 1 or 2 before summing. 1e10 is the no-distance result of vecMinIndex and
 * vecDistanceBounded. Each template is explicitly instantiated for double at the end, so another
 * element type needs its own instantiation line.
 */
#include "oldVectors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "fatalError.h"
#include "numberUtil.h"
#include "oldFatal.h"

namespace oldUtility {

namespace {

constexpr double kNoDistance = 1e10;

[[noreturn]] void unknownMethod() {
  printf("Unknown method!\n");
  exit(1);
}

void checkMethod(int method) {
  if (method != 1 && method != 2) unknownMethod();
}

template <typename T>
T pointDistance(T a, T b, int method) {
  T d = a - b;
  return method == 1 ? std::fabs(d) : d * d;
}

}  // namespace

void** matrixCreate(int rows, int cols, int elementSize) {
  // Only both counts 0 return null early; with rows 0 and cols above 0 the calloc result is
  // returned as it is.
  if (rows == 0 && cols == 0) return nullptr;
  if (rows < 0 || cols < 0 || elementSize < 0) fatalError("Error in matrixCreate!");
  // calloc checks each count times size; a zero-sized block may come back as null.
  auto** matrix = static_cast<void**>(calloc(static_cast<size_t>(rows), sizeof(void*)));
  if (matrix == nullptr && rows > 0) fatalError("Error in matrixCreate!");
  for (int i = 0; i < rows; ++i) {
    matrix[i] = calloc(static_cast<size_t>(cols), static_cast<size_t>(elementSize));
    // A null row is fatal only when it should have held bytes.
    if (matrix[i] == nullptr && cols > 0 && elementSize > 0) fatalError("Error in matrixCreate!");
  }
  return matrix;
}

void doubleVec2intVec(const double* in, int n, int* out) {
  for (int i = 0; i < n; ++i) out[i] = roundDouble(in[i]);
}

void intVec2doubleVec(const int* in, int n, double* out) {
  for (int i = 0; i < n; ++i) out[i] = in[i];
}

template <typename T>
void vecRemoveHoles(T* v, int n) {
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    // Stable compaction: kept never passes i, so each write lands on a value already read; e.g.
    // {3, -1, 5} becomes {3, 5, -1}.
    if (v[i] != -1.0) v[kept++] = v[i];
  }
  for (int i = kept; i < n; ++i) v[i] = -1.0;
}

template <typename T>
void vecFillZeros(T* v, int n) {
  if (n <= 0) return;
  if (v[0] == 0.0) fatalAt(416, "Wrong vector format");
  for (int i = 1; i < n; ++i) {
    // Runs of zeros copy forward: {4, 0, 0, 7, 0} becomes {4, 4, 4, 7, 7}, since each step reads
    // the value already filled.
    if (v[i] == 0.0) v[i] = v[i - 1];
  }
}

template <typename T>
void vecPrint(const T* v, int n, const char* name) {
  // One write per line; "%g" is the stream default of 6 significant digits.
  std::string line = std::string(name) + " = ";
  char number[32];
  for (int i = 0; i < n; ++i) {
    int length = snprintf(number, sizeof number, "%g ", static_cast<double>(v[i]));
    line.append(number, static_cast<size_t>(length));
  }
  line += '\n';
  fwrite(line.data(), 1, line.size(), stdout);
}

template <typename T>
void vecSubtract(const T* a, const T* b, int n, T* out) {
  for (int i = 0; i < n; ++i) out[i] = a[i] - b[i];
}

template <typename T>
void vecSubtractScalar(const T* v, T s, int n, T* out) {
  for (int i = 0; i < n; ++i) out[i] = v[i] - s;
}

template <typename T>
T vecMean(const T* v, int n) {
  if (n <= 0) return 0.0;
  T sum = 0;
  for (int i = 0; i < n; ++i) sum += v[i];
  return sum / n;
}

template <typename T>
void vecPartition(T* v, int lo, int hi, int& pivotIndex) {
  // Values smaller than the pivot collect in v[lo+1..last]; equal and larger ones stay to the
  // right, so values equal to the pivot end up on its right.
  T pivot = v[lo];
  int last = lo;
  for (int j = lo + 1; j <= hi; ++j) {
    if (v[j] < pivot) std::swap(v[++last], v[j]);
  }
  std::swap(v[lo], v[last]);
  pivotIndex = last;
}

template <typename T>
T vecMedian(T* v, int n) {
  if (n <= 0) return 0.0;
  int k = (n - 1) / 2;
  int lo = 0;
  int hi = n - 1;
  for (;;) {
    int p;
    vecPartition(v, lo, hi, p);
    // Each round narrows [lo, hi] to the side holding k until the pivot lands exactly on k, with
    // smaller values left of k and the others right of it.
    if (p == k) break;
    if (p < k) lo = p + 1;
    else hi = p - 1;
  }
  if (n % 2 == 1) return v[k];
  int upper;
  // For even n the upper middle is the smallest value right of k: the least of v[k+1..hi] when
  // that range is not empty, else v[k+1], a pivot already placed. E.g. {4, 1, 3, 2}: k = 1, v[k] =
  // 2, next = 3, median 2.5.
  T next = k + 1 <= hi ? vecMinIndex(v + k + 1, hi - k, upper) : v[k + 1];
  return (v[k] + next) / 2;
}

template <typename T>
T vecMinIndex(const T* v, int n, int& index) {
  if (n <= 0) {
    index = -1;
    return kNoDistance;
  }
  index = 0;
  for (int i = 1; i < n; ++i) {
    // Strict comparison keeps the first of equal minima.
    if (v[i] < v[index]) index = i;
  }
  return v[index];
}

template <typename T>
T vecDistance(const T* a, const T* b, int n, int method) {
  checkMethod(method);
  T sum = 0;
  for (int i = 0; i < n; ++i) sum += pointDistance(a[i], b[i], method);
  return sum;
}

template <typename T>
T vecDistanceBounded(const T* a, const T* b, int n, int method, T bound) {
  checkMethod(method);
  T sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += pointDistance(a[i], b[i], method);
    // Stops as soon as the running sum passes the bound; a sum equal to the bound still goes on.
    if (sum > bound) return kNoDistance;
  }
  return sum;
}

template void vecRemoveHoles<double>(double*, int);
template void vecFillZeros<double>(double*, int);
template void vecPrint<double>(const double*, int, const char*);
template void vecSubtract<double>(const double*, const double*, int, double*);
template void vecSubtractScalar<double>(const double*, double, int, double*);
template double vecMean<double>(const double*, int);
template double vecMedian<double>(double*, int);
template double vecMinIndex<double>(const double*, int, int&);
template double vecDistance<double>(const double*, const double*, int, int);
template double vecDistanceBounded<double>(const double*, const double*, int, int, double);
template void vecPartition<double>(double*, int, int, int&);

}  // namespace oldUtility
