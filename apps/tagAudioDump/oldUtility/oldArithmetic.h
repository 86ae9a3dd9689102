#pragma once
// Integer division with rounding, the log normal density and qsort comparators.

namespace oldUtility {

// a / b rounded half away from zero for b > 0: (a - b/2) / b when a <= 0, else (a + b/2) / b,
// in truncating division without overflow (INT_MIN / -1 gives INT_MAX). Fatal for b = 0.
int roundedDivide(int a, int b);

// Natural log of the normal density at x; fatal for a variance that is not above 0.
double logGaussian(double x, double mean, double variance);

// qsort comparators on pointers to the values: 1, -1 or 0.
int compareDouble(const void* a, const void* b);
int compareFloat(const void* a, const void* b);
int compareInt(const void* a, const void* b);

}  // namespace oldUtility
