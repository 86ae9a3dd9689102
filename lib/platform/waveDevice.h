#pragma once
// Wave recording and playback devices. Every call forwards to the installed backend
// (waveDeviceBackend.h); the default one finds no device, so every open reports that none
// exists and every call on a handle reports an invalid handle.
#include <cstdint>

#include "riffFile.h"
#include "waveFormat.h"

struct waveInDevice;
struct waveOutDevice;
using HWAVEIN = waveInDevice*;
using HWAVEOUT = waveOutDevice*;

constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Size of the error-text buffers the callers hand over.
constexpr int MAXERRORLENGTH = 512;

// The device the system chooses, and the open flag for "no callback".
constexpr uint32_t WAVE_MAPPER = 0xFFFFFFFFu;
constexpr uint32_t CALLBACK_NULL = 0;

// Header flags, kept by the device.
constexpr uint32_t WHDR_DONE = 0x1;
constexpr uint32_t WHDR_PREPARED = 0x2;
constexpr uint32_t WHDR_INQUEUE = 0x10;

struct WAVEHDR {
  char* lpData = nullptr;
  uint32_t dwBufferLength = 0;
  uint32_t dwBytesRecorded = 0;
  uintptr_t dwUser = 0;
  uint32_t dwFlags = 0;
  uint32_t dwLoops = 0;
};

constexpr uint32_t TIME_MS = 0x1;
constexpr uint32_t TIME_SAMPLES = 0x2;
constexpr uint32_t TIME_BYTES = 0x4;

struct MMTIME {
  uint32_t wType = TIME_BYTES;
  union {
    uint32_t ms;
    uint32_t sample;
    uint32_t cb;
  } u{};
};

MMRESULT waveInOpen(HWAVEIN* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                    uintptr_t instance, uint32_t flags);
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize);
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize);
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, uint32_t headerSize);
MMRESULT waveInStart(HWAVEIN device);
MMRESULT waveInReset(HWAVEIN device);
MMRESULT waveInClose(HWAVEIN device);
MMRESULT waveInGetPosition(HWAVEIN device, MMTIME* time, uint32_t timeSize);

MMRESULT waveOutOpen(HWAVEOUT* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                     uintptr_t instance, uint32_t flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* time, uint32_t timeSize);

// The backend's text for the code, cut to textSize - 1 characters.
MMRESULT waveInGetErrorTextA(MMRESULT code, char* text, uint32_t textSize);
MMRESULT waveOutGetErrorTextA(MMRESULT code, char* text, uint32_t textSize);
