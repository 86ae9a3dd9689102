#pragma once
#include <cstdint>

// Small vector functions on pointer-and-length arrays. With n <= 0 nothing is read: the value
// functions give 0 and the index functions index 0.

// Largest (smallest) value and the index of its first occurrence.
float vecMaxIndex(const float* vec, int n, int* index);
float vecMinIndex(const float* vec, int n, int* index);
float vecMax(const float* vec, int n);
int vecMax(const int* vec, int n);
float vecAbsMax(const float* vec, int n);
// Moves the non-zero elements to the front in their order, zeroes the rest, returns their number.
int vecCompactNonZero(float* vec, int n);
int vecCompactNonZero(int* vec, int n);
int64_t intVecDot(const int* a, const int* b, int n);
// Sum of |a[i] - b[i]|, each difference converted to float and added in index order.
float amdfSum(const int* a, const int* b, int n);
// Sum of a[i] * b[i]: each product is formed in 64 bits, converted to float and added in
// index order.
float acfSum(const int* a, const int* b, int n);
