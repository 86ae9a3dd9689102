#pragma once
// Linear resampling of whole arrays and interpolation in an evenly spaced table.

namespace oldUtility {

// out[0] = in[0], out[m-1] = in[n-1], and in between the value at position k(n-1)/(m-1).
// Nothing is written when n <= 0 or m <= 0; n = 1 gives in[0] throughout.
void linearResampleDouble(const double* in, int n, double* out, int m);
// The same in integers, with the position in 1/128 steps (rounded) and the weighted sum
// divided by 128, truncating; every intermediate fits 64 bits.
void linearResampleFixed(const int* in, int n, int* out, int m);

// The table holds the values at x0, x0 + step, ...: x at or below x0 gives table[0], x at or
// above xEnd or beyond the table's last interval gives table[n-1]; else linear interpolation.
// n <= 0 or a step that is not above 0 is fatal.
double tableInterpolate(const double* table, int n, double x, double x0, double xEnd, double step);

}  // namespace oldUtility
