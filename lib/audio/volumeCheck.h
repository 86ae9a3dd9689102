#pragma once
#include <vector>

// Thresholds of the volume check, settable by key in a key=value file.
struct volCheckPrm {
  float maxVolTh;               // the loudest frame must reach this per sample on average (140)
  float minVolTh;               // the quietest frame must stay at or below this per sample (30)
  float satAmpRatio;            // a sample beyond this fraction of 32768 is saturated (0.95)
  float satSampleCountRatioTh;  // limit on saturated samples per frame (0.005)
};

// Results of volumeCheck.
enum {
  VOL_CHECK_OK = 0,
  VOL_CHECK_TOO_QUIET = 1,      // maximum volume too small
  VOL_CHECK_TOO_NOISY = 2,      // minimum volume too big
  VOL_CHECK_SATURATED = 3,      // too many saturated samples
};

// The defaults, then the keys of the file when fileName is neither null nor empty; another key
// is fatal.
void volCheckPrmRead(const char* fileName, volCheckPrm& prm);

// The frames the check measures, whatever the sample rate.
const int VOL_CHECK_FRAME_SIZE = 320;
const int VOL_CHECK_OVERLAP = 160;
// Their method-1 volumes.
std::vector<int> volumeCheckFrameVolumes(const int* wave, int waveLen);

// Judges a prepared 16-bit wave with the thresholds of fileName: the first matching code of
// saturation, minimum volume, maximum volume, else 0. A wave without a whole frame gives 1.
int volumeCheck(const int* wave, int waveLen, const char* fileName);
// The same with the frame volumes computed before (volumeCheckFrameVolumes of the same wave).
int volumeCheck(const int* wave, int waveLen, const std::vector<int>& frameVolumes, const char* fileName);
