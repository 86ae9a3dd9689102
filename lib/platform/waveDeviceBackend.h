#pragma once
// What the wave-device functions forward to. The programs keep the default backend, which finds
// no device; tests install a scripted one.
#include "waveDevice.h"

class waveDeviceBackend {
 public:
  virtual ~waveDeviceBackend() = default;

  virtual MMRESULT inOpen(HWAVEIN* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                          uintptr_t instance, uint32_t flags) = 0;
  virtual MMRESULT inPrepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) = 0;
  virtual MMRESULT inUnprepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) = 0;
  virtual MMRESULT inAddBuffer(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) = 0;
  virtual MMRESULT inStart(HWAVEIN device) = 0;
  virtual MMRESULT inReset(HWAVEIN device) = 0;
  virtual MMRESULT inClose(HWAVEIN device) = 0;
  virtual MMRESULT inGetPosition(HWAVEIN device, MMTIME* time, uint32_t timeSize) = 0;
  virtual MMRESULT inGetErrorText(MMRESULT code, char* text, uint32_t textSize) = 0;

  virtual MMRESULT outOpen(HWAVEOUT* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                           uintptr_t instance, uint32_t flags) = 0;
  virtual MMRESULT outPrepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) = 0;
  virtual MMRESULT outUnprepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) = 0;
  virtual MMRESULT outWrite(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) = 0;
  virtual MMRESULT outPause(HWAVEOUT device) = 0;
  virtual MMRESULT outRestart(HWAVEOUT device) = 0;
  virtual MMRESULT outReset(HWAVEOUT device) = 0;
  virtual MMRESULT outClose(HWAVEOUT device) = 0;
  virtual MMRESULT outGetPosition(HWAVEOUT device, MMTIME* time, uint32_t timeSize) = 0;
  virtual MMRESULT outGetErrorText(MMRESULT code, char* text, uint32_t textSize) = 0;
};

// Installs the backend (null: the no-device one) and returns the one it replaces. The caller
// keeps ownership and restores the previous backend before destroying its own.
waveDeviceBackend* setWaveDeviceBackend(waveDeviceBackend* backend);

// The backend the functions forward to now.
waveDeviceBackend& currentWaveDeviceBackend();
