#pragma once

namespace epdpitch {

// Smallest value; 0 when n <= 0.
int intVecMin(const int* v, int n);
// Median of the n values, rearranging them: the value at sorted position (n - 1) / 2 for an odd
// n; for an even n the mean of the two middle values, truncated toward zero. 0 when n <= 0.
int intVecMedian(int* v, int n);
// Lomuto partition of v[start .. end] around v[start]: the smaller values first, then the pivot
// at *pos, then the rest.
void intVecPartition(int* v, int start, int end, int* pos);

}  // namespace epdpitch
