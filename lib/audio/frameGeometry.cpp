#include "frameGeometry.h"

#include "numberUtil.h"

int sampleNum2frameNum(int sampleNum, int frameSize, int overlap) {
  int hop = frameSize - overlap;
  if (hop <= 0) return 0;
  return (sampleNum - overlap) / hop;
}

int frameIndex2sampleIndex(int frameIndex, int frameSize, int overlap) {
  return frameIndex * (frameSize - overlap) + frameSize / 2 - 1;
}

int sampleIndex2frameIndex(int sampleIndex, int frameSize, int overlap) {
  int hop = frameSize - overlap;
  if (hop <= 0) return 0;
  // Both steps are held in single precision; that rounding decides ties at odd frame sizes.
  float x = static_cast<float>((sampleIndex + 1) - frameSize * 0.5);
  float y = x / static_cast<float>(hop);
  int frame = roundFloat(y);
  return frame < 0 ? 0 : frame;
}
