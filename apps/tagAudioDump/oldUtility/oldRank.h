#pragma once
// Ranks in ascending int arrays by binary search.

namespace oldUtility {

// The index just after an element of v[lo..hi] equal to x (the first one the halving meets), or
// the index at which x would be inserted; hi + 1 for an empty range.
int binarySearchRank(int x, const int* v, int lo, int hi);
// binarySearchRank over v[0..n-1]; 0 for n <= 0.
int sortedRank(const int* v, int n, int x);
// The rank counted from the front, or from the end when fromEnd, plus base (saturated to the
// int range).
int valueRank(const int* v, int n, int x, int base, bool fromEnd);

}  // namespace oldUtility
