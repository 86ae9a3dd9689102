#pragma once
#include <cstddef>

// A node range first..last with first <= last must lie within the node list; first > last is
// an empty range.
void checkNodeRange(int first, int last, size_t nodeNum);
