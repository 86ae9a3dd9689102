/*
 * Implements the opens and error texts of the backend without wave devices. Each open writes a
 * null handle when given somewhere to put it, and reports no driver.
 */
#include "noWaveDevice.h"

#include <cstdio>

namespace {

MMRESULT errorText(const char* direction, MMRESULT code, char* text, uint32_t textSize) {
  if (text == nullptr || textSize == 0) return MMSYSERR_INVALPARAM;
  // snprintf cuts the message to textSize bytes and still ends it with a zero, so a short buffer
  // gets a shortened text. code is printed as the number passed, whatever it is.
  snprintf(text, textSize, "Wave %s error %u: no wave %s device is available.", direction, code, direction);
  return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT noWaveDevice::inOpen(HWAVEIN* device, uint32_t, const WAVEFORMATEX*, uintptr_t, uintptr_t, uint32_t) {
  if (device != nullptr) *device = nullptr;
  return MMSYSERR_NODRIVER;
}

MMRESULT noWaveDevice::outOpen(HWAVEOUT* device, uint32_t, const WAVEFORMATEX*, uintptr_t, uintptr_t, uint32_t) {
  if (device != nullptr) *device = nullptr;
  return MMSYSERR_NODRIVER;
}

MMRESULT noWaveDevice::inGetErrorText(MMRESULT code, char* text, uint32_t textSize) {
  return errorText("input", code, text, textSize);
}

MMRESULT noWaveDevice::outGetErrorText(MMRESULT code, char* text, uint32_t textSize) {
  return errorText("output", code, text, textSize);
}
