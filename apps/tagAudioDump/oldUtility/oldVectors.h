#pragma once
// Plain arrays with a separate count. The templates are instantiated for double only. With
// n <= 0 nothing is read or written.

namespace oldUtility {

// rows row pointers, each to cols * elementSize zero bytes, all from calloc (the caller frees
// each row, then the array); null when both counts are 0. A negative argument or a failed
// allocation is fatal.
void** matrixCreate(int rows, int cols, int elementSize);

// out[i] = in[i] rounded half away from zero.
void doubleVec2intVec(const double* in, int n, int* out);
void intVec2doubleVec(const int* in, int n, double* out);

// Moves the values that are not exactly -1.0 to the front in their order; -1.0 fills the rest.
template <typename T> void vecRemoveHoles(T* v, int n);
// Each 0.0 after the first value takes the value before it; fatal when v[0] is 0.0.
template <typename T> void vecFillZeros(T* v, int n);
// "name = v0 v1 ... " and a line end on standard output, each value in the stream default
// (6 significant digits).
template <typename T> void vecPrint(const T* v, int n, const char* name);
template <typename T> void vecSubtract(const T* a, const T* b, int n, T* out);
// out may be v.
template <typename T> void vecSubtractScalar(const T* v, T s, int n, T* out);
// 0.0 for n <= 0.
template <typename T> T vecMean(const T* v, int n);
// Quickselect by vecPartition, which reorders v; the mean of the middle two for even n; 0.0 for
// n <= 0.
template <typename T> T vecMedian(T* v, int n);
// The smallest value and the index of its first occurrence; 1e10 and -1 for n <= 0.
template <typename T> T vecMinIndex(const T* v, int n, int& index);
// method 1: sum of |a[i] - b[i]|; method 2: sum of squares; any other ends the process with
// "Unknown method!" and status 1.
template <typename T> T vecDistance(const T* a, const T* b, int n, int method);
// As vecDistance, but 1e10 as soon as the running sum passes the bound.
template <typename T> T vecDistanceBounded(const T* a, const T* b, int n, int method, T bound);
// Lomuto partition of v[lo..hi] around v[lo]; the pivot's final place goes to pivotIndex.
template <typename T> void vecPartition(T* v, int lo, int hi, int& pivotIndex);

}  // namespace oldUtility
