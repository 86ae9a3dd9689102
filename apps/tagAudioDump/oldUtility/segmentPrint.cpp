/*
 * Prints the index and fields of each segment as one line on standard output, in array order.
 */
#include "segmentPrint.h"

#include <cstdio>

namespace oldUtility {

void segmentPrint(const segment* segments, int n) {
  for (int i = 0; i < n; ++i) {
    const segment& s = segments[i];
    printf("i=%d: begin=%d, end=%d, duration=%d, valid=%d\n", i, s.begin, s.end, s.duration, s.valid);
  }
}

}  // namespace oldUtility
