#pragma once
#include <climits>
#include <cstdint>

// Sums of non-negative terms that stop at the top of uint64 instead of wrapping, for frames
// of arbitrary int values; 16-bit frames never come near it.
inline uint64_t addSaturated(uint64_t sum, uint64_t term) {
  return term > UINT64_MAX - sum ? UINT64_MAX : sum + term;
}

inline int saturateToInt(uint64_t sum) { return sum > INT_MAX ? INT_MAX : static_cast<int>(sum); }
