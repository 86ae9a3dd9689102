#include "waveDeviceBackend.h"

#include "noWaveDevice.h"

namespace {

// Null stands for the no-device backend, so no static initialisation order is involved.
waveDeviceBackend* g_backend = nullptr;

waveDeviceBackend& noDevice() {
  static noWaveDevice backend;
  return backend;
}

}  // namespace

waveDeviceBackend* setWaveDeviceBackend(waveDeviceBackend* backend) {
  waveDeviceBackend* old = &currentWaveDeviceBackend();
  g_backend = backend;
  return old;
}

waveDeviceBackend& currentWaveDeviceBackend() { return g_backend != nullptr ? *g_backend : noDevice(); }
