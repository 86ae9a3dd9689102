#include "segment2pitch.h"

#include <vector>

#include "amdf.h"
#include "amdfPath.h"
#include "frameGeometry.h"

namespace epdpitch {

void segment2pitch(const int* wave, int len, const pitchParam& prm, double* pitch) {
  const int frameCount = sampleNum2frameNum(len, prm.frameSize, prm.overlap);
  const int rowLen = prm.frameSize / 2;
  // Every frame has the same candidates, so the segment is one run of the path, or none; a run
  // needs two frames.
  std::vector<int> lags = pitchCandidateLags(rowLen, prm);
  if (frameCount < 2 || lags.empty()) return;
  std::vector<int> rows = frames2amdf(wave, len, prm.frameSize, prm.overlap);
  amdfPath path;
  amdfDpPath(rows.data(), rowLen, frameCount, lags, prm, path);
  for (int t = 0; t < frameCount; ++t) pitch[t] = lagSemitone(prm.fs, path.chosenLag[t]);
}

}  // namespace epdpitch
