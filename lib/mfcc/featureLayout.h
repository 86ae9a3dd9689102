#pragma once
#include "melConfig.h"

// Where each value sits in a feature row. The statics c1..cK come first, then C0 (with _0),
// then the log energy (with _E); their deltas follow in the same order, then the accelerations.
struct featureLayout {
  int numCeps = 0;        // columns 0..numCeps-1
  int c0Column = -1;      // -1 without _0
  int energyColumn = -1;  // -1 without _E
  int baseSize = 0;       // the static values
  bool deltas = false;    // _D: columns baseSize..2*baseSize-1
  bool accs = false;      // _D with _A: columns 2*baseSize..3*baseSize-1
  int vecSize = 0;
};

constexpr int MAX_NUMCEPS = 32767;

// NUMCEPS is taken within 0..MAX_NUMCEPS here; the analysis refuses values outside that range.
featureLayout featureLayoutOf(const melConfig& config);
