#include "waveDevice.h"

#include <cstdio>

namespace {

MMRESULT errorText(const char* direction, MMRESULT code, char* text, uint32_t textSize) {
  if (text == nullptr || textSize == 0) return MMSYSERR_INVALPARAM;
  snprintf(text, textSize, "Wave %s error %u: no wave %s device is available.", direction, code, direction);
  return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT waveInReset(HWAVEIN) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveInUnprepareHeader(HWAVEIN, WAVEHDR*, uint32_t) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveInGetPosition(HWAVEIN, MMTIME*, uint32_t) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutReset(HWAVEOUT) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutUnprepareHeader(HWAVEOUT, WAVEHDR*, uint32_t) { return MMSYSERR_INVALHANDLE; }
MMRESULT waveOutClose(HWAVEOUT) { return MMSYSERR_INVALHANDLE; }

MMRESULT waveInGetErrorTextA(MMRESULT code, char* text, uint32_t textSize) {
  return errorText("input", code, text, textSize);
}
MMRESULT waveOutGetErrorTextA(MMRESULT code, char* text, uint32_t textSize) {
  return errorText("output", code, text, textSize);
}
