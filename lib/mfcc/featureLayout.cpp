#include "featureLayout.h"

#include <algorithm>

featureLayout featureLayoutOf(const melConfig& config) {
  featureLayout layout;
  layout.numCeps = std::clamp(config.numCeps, 0, MAX_NUMCEPS);
  int next = layout.numCeps;
  if (config.targetKind & KIND_0) layout.c0Column = next++;
  if (config.targetKind & KIND_E) layout.energyColumn = next++;
  layout.baseSize = next;
  layout.deltas = (config.targetKind & KIND_D) != 0;
  // _A without _D leaves no room for accelerations (the analysis refuses it).
  layout.accs = layout.deltas && (config.targetKind & KIND_A) != 0;
  layout.vecSize = layout.baseSize * (layout.accs ? 3 : layout.deltas ? 2 : 1);
  return layout;
}
