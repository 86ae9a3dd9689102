/*
 * Wave recording and playback calls that each forward their arguments unchanged to the backend
 * installed at the moment of the call. The backend is looked up on every call and never cached, so
 * installing another takes effect from the next call on, and a handle opened under one backend
 * goes to whichever backend is installed when it is used later. Handles are opaque pointers that
 * only the backend gives meaning to.
 */
#include "waveDevice.h"

#include "waveDeviceBackend.h"

// The backend writes the new handle through device; callback, instance and flags reach it as
// given.
MMRESULT waveInOpen(HWAVEIN* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                    uintptr_t instance, uint32_t flags) {
  return currentWaveDeviceBackend().inOpen(device, deviceId, format, callback, instance, flags);
}
// Preparing, adding, unpreparing and resetting headers are all left to the backend, which keeps
// the WHDR flags.
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) {
  return currentWaveDeviceBackend().inPrepareHeader(device, header, headerSize);
}
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) {
  return currentWaveDeviceBackend().inUnprepareHeader(device, header, headerSize);
}
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) {
  return currentWaveDeviceBackend().inAddBuffer(device, header, headerSize);
}
MMRESULT waveInStart(HWAVEIN device) { return currentWaveDeviceBackend().inStart(device); }
MMRESULT waveInReset(HWAVEIN device) { return currentWaveDeviceBackend().inReset(device); }
MMRESULT waveInClose(HWAVEIN device) { return currentWaveDeviceBackend().inClose(device); }
// time and timeSize pass through, so the backend picks which MMTIME member to fill.
MMRESULT waveInGetPosition(HWAVEIN device, MMTIME* time, uint32_t timeSize) {
  return currentWaveDeviceBackend().inGetPosition(device, time, timeSize);
}

MMRESULT waveOutOpen(HWAVEOUT* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                     uintptr_t instance, uint32_t flags) {
  return currentWaveDeviceBackend().outOpen(device, deviceId, format, callback, instance, flags);
}
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  return currentWaveDeviceBackend().outPrepareHeader(device, header, headerSize);
}
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  return currentWaveDeviceBackend().outUnprepareHeader(device, header, headerSize);
}
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  return currentWaveDeviceBackend().outWrite(device, header, headerSize);
}
// Pause, restart and reset take the handle alone.
MMRESULT waveOutPause(HWAVEOUT device) { return currentWaveDeviceBackend().outPause(device); }
MMRESULT waveOutRestart(HWAVEOUT device) { return currentWaveDeviceBackend().outRestart(device); }
MMRESULT waveOutReset(HWAVEOUT device) { return currentWaveDeviceBackend().outReset(device); }
MMRESULT waveOutClose(HWAVEOUT device) { return currentWaveDeviceBackend().outClose(device); }
MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* time, uint32_t timeSize) {
  return currentWaveDeviceBackend().outGetPosition(device, time, timeSize);
}

// The A-suffixed names map onto the backend's inGetErrorText and outGetErrorText, one per
// direction.
MMRESULT waveInGetErrorTextA(MMRESULT code, char* text, uint32_t textSize) {
  return currentWaveDeviceBackend().inGetErrorText(code, text, textSize);
}
MMRESULT waveOutGetErrorTextA(MMRESULT code, char* text, uint32_t textSize) {
  return currentWaveDeviceBackend().outGetErrorText(code, text, textSize);
}
