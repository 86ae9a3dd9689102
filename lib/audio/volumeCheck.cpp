/*
 * Reads thresholds, measures method-1 volumes of 320-sample frames stepping by 160, and classifies
 * the wave. volumeCheck tests maximum volume, then minimum, then saturation, each match
 * overwriting code, so saturation beats noisy and noisy beats quiet.
 */
#include "volumeCheck.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fatalError.h"
#include "fileUtil.h"
#include "frameGeometry.h"
#include "frameVolume.h"

void volCheckPrmRead(const char* fileName, volCheckPrm& prm) {
  // Defaults come first, so a null or empty file name still yields them; the order matches the
  // struct fields.
  prm = {140, 30, 0.95f, 0.005f};
  if (fileName == nullptr || fileName[0] == '\0') return;
  std::vector<std::string> keys, values;
  keyValueRead(fileName, keys, values);
  for (size_t i = 0; i < keys.size(); ++i) {
    // atof gives 0 for text it cannot parse.
    float value = static_cast<float>(atof(values[i].c_str()));
    if (keys[i] == "maxVolTh") prm.maxVolTh = value;
    else if (keys[i] == "minVolTh") prm.minVolTh = value;
    else if (keys[i] == "satAmpRatio") prm.satAmpRatio = value;
    else if (keys[i] == "satSampleCountRatioTh") prm.satSampleCountRatioTh = value;
    else {
      fatalErrorf("Error in parsing %s, unknown key = %s (line %d in %s)", fileName, keys[i].c_str(), 29,
                  "lib\\audio");
    }
  }
}

std::vector<int> volumeCheckFrameVolumes(const int* wave, int waveLen) {
  int frameNum = sampleNum2frameNum(waveLen, VOL_CHECK_FRAME_SIZE, VOL_CHECK_OVERLAP);
  // Clamped at zero, so a wave shorter than one frame gives an empty vector.
  std::vector<int> volumes(std::max(frameNum, 0));
  frame2volume(wave, waveLen, VOL_CHECK_FRAME_SIZE, VOL_CHECK_OVERLAP, volumes.data(), 1);
  return volumes;
}

int volumeCheck(const int* wave, int waveLen, const char* fileName) {
  return volumeCheck(wave, waveLen, volumeCheckFrameVolumes(wave, waveLen), fileName);
}

int volumeCheck(const int* wave, int waveLen, const std::vector<int>& frameVolumes, const char* fileName) {
  volCheckPrm prm;
  volCheckPrmRead(fileName, prm);
  int frameNum = static_cast<int>(frameVolumes.size());
  if (frameNum < 1) return VOL_CHECK_TOO_QUIET;
  // frameVolumes is known to be non-empty here.
  auto [minV, maxV] = std::minmax_element(frameVolumes.begin(), frameVolumes.end());
  int code = VOL_CHECK_OK;
  // Per-sample thresholds are scaled by the frame size: by default 140 * 320 = 44800 for the
  // loudest frame.
  if (*maxV < static_cast<double>(prm.maxVolTh) * VOL_CHECK_FRAME_SIZE) code = VOL_CHECK_TOO_QUIET;
  // By default 30 * 320 = 9600; a quietest frame above that counts as noisy.
  if (*minV > static_cast<double>(prm.minVolTh) * VOL_CHECK_FRAME_SIZE) code = VOL_CHECK_TOO_NOISY;
  // By default 0.95 * 32768 = 31129.6, so a sample counts when its magnitude is at least 31130.
  float limit = prm.satAmpRatio * 32768;
  // Counted over the whole wave. With the default 0.005, the integer quotient must reach 1: 99
  // saturated samples in 100 frames pass and 100 fail.
  int saturated = 0;
  for (int i = 0; i < waveLen; ++i) {
    if (wave[i] > limit || wave[i] < -limit) ++saturated;
  }
  // An integer quotient by the number of frames, not of samples.
  if (prm.satSampleCountRatioTh < saturated / frameNum) code = VOL_CHECK_SATURATED;
  return code;
}
