#include "pitchParam.h"

#include <cmath>

#include "semitone.h"

namespace epdpitch {

void pitchParamInit(pitchParam& prm, int frameSize, int overlap, int fs, int nbits) {
  prm.fs = fs;
  prm.nbits = nbits;
  prm.frameSize = frameSize;
  prm.overlap = overlap;
  prm.minPitch = 35;
  prm.maxPitch = 80;
  prm.minLag = static_cast<float>(fs / semitone2freq(static_cast<double>(prm.maxPitch)));
  prm.maxLag = static_cast<float>(fs / semitone2freq(static_cast<double>(prm.minPitch)));
  // The frame rate is held in float and the factor is the float 0.01, but their product is
  // formed in double: in float, 50 * 0.01f rounds to 0.5 and 16 bits would get 5000, not 4999.
  const float frameRate = static_cast<float>(fs) / static_cast<float>(frameSize - overlap);
  const double scale = 10000.0 / std::ldexp(1.0, 16 - nbits);
  prm.ppcIndexDiffWeight = static_cast<int>(scale * (static_cast<double>(frameRate) * static_cast<double>(0.01f)));
  prm.amdfWeight = 1;
}

void pitchParamInitDefault(pitchParam& prm, int fs, int nbits) { pitchParamInit(prm, 512, 192, fs, nbits); }

}  // namespace epdpitch
