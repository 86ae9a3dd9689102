/*
 * Sets every field; the frame size truncates fs / 62.5, so 22050 Hz gives 352.
 */
#include "epdParam.h"

void epdParamSet(int fs, epdParam& prm) {
  prm.frameSize = static_cast<int>(fs / 62.5);
  prm.overlap = 0;
  prm.volRatio = 10;
  prm.volHodRatio = 10;
  prm.hodOrder = 4;
  prm.minSegDuration = 0.05f;
  prm.maxGapDuration = 0.7f;
  prm.minLastSegDuration = 0.1f;
}
