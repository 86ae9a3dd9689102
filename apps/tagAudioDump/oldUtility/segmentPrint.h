#pragma once
#include "segment.h"

namespace oldUtility {

// "i=<i>: begin=..., end=..., duration=..., valid=..." for each of the n segments, in order.
void segmentPrint(const segment* segments, int n);

}  // namespace oldUtility
