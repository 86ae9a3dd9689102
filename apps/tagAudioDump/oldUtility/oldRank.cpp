#include "oldRank.h"

#include <climits>
#include <cstdint>

namespace oldUtility {

int binarySearchRank(int x, const int* v, int lo, int hi) {
  while (lo <= hi) {
    // The midpoint is computed in 64 bits, so lo + hi cannot overflow.
    auto mid = static_cast<int>((static_cast<int64_t>(lo) + hi) / 2);
    if (x == v[mid]) return mid + 1;
    if (x > v[mid]) lo = mid + 1;
    else hi = mid - 1;
  }
  // For example, x = 4 in {1, 3, 5} moves lo to 2 and hi to 1, which returns 2.
  return hi + 1;
}

int sortedRank(const int* v, int n, int x) { return n <= 0 ? 0 : binarySearchRank(x, v, 0, n - 1); }

int valueRank(const int* v, int n, int x, int base, bool fromEnd) {
  int rank = sortedRank(v, n, x);
  int64_t sum = static_cast<int64_t>(fromEnd ? n - rank : rank) + base;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace oldUtility
