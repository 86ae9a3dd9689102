/*
 * Declares the device-less backend as a subclass of waveDeviceBackend, overriding each input and
 * output call. The calls that take a handle are defined inline, while the two opens and the two
 * error-text calls are defined in the source file.
 */
#pragma once
// The backend of a machine without wave devices: every open gives MMSYSERR_NODRIVER, and every
// other call MMSYSERR_INVALHANDLE, since nothing is ever open.
#include "waveDeviceBackend.h"

// No call here reads or writes the WAVEHDR or MMTIME passed in, so a caller's headers are never
// marked prepared or done.
class noWaveDevice : public waveDeviceBackend {
 public:
  // Unlike the calls that take a handle, the opens write a null handle when device is given, so a
  // caller that later closes what it got passes null and gets MMSYSERR_INVALHANDLE.
  MMRESULT inOpen(HWAVEIN* device, uint32_t, const WAVEFORMATEX*, uintptr_t, uintptr_t, uint32_t) override;
  MMRESULT inPrepareHeader(HWAVEIN, WAVEHDR*, uint32_t) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT inUnprepareHeader(HWAVEIN, WAVEHDR*, uint32_t) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT inAddBuffer(HWAVEIN, WAVEHDR*, uint32_t) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT inStart(HWAVEIN) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT inReset(HWAVEIN) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT inClose(HWAVEIN) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT inGetPosition(HWAVEIN, MMTIME*, uint32_t) override { return MMSYSERR_INVALHANDLE; }
  // Fills text with a message naming the direction and the code, or returns MMSYSERR_INVALPARAM
  // for a null or zero-size buffer.
  MMRESULT inGetErrorText(MMRESULT code, char* text, uint32_t textSize) override;

  MMRESULT outOpen(HWAVEOUT* device, uint32_t, const WAVEFORMATEX*, uintptr_t, uintptr_t, uint32_t) override;
  MMRESULT outPrepareHeader(HWAVEOUT, WAVEHDR*, uint32_t) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT outUnprepareHeader(HWAVEOUT, WAVEHDR*, uint32_t) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT outWrite(HWAVEOUT, WAVEHDR*, uint32_t) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT outPause(HWAVEOUT) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT outRestart(HWAVEOUT) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT outReset(HWAVEOUT) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT outClose(HWAVEOUT) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT outGetPosition(HWAVEOUT, MMTIME*, uint32_t) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT outGetErrorText(MMRESULT code, char* text, uint32_t textSize) override;
};
