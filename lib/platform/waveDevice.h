#pragma once
// Wave recording and playback devices. This platform has none: no device ever opens, so every
// call on a handle reports an invalid handle, and nothing is ever reset, unprepared or closed.
#include <cstdint>

#include "riffFile.h"

struct waveInDevice;
struct waveOutDevice;
using HWAVEIN = waveInDevice*;
using HWAVEOUT = waveOutDevice*;

constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
// Size of the error-text buffers the callers hand over.
constexpr int MAXERRORLENGTH = 512;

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

MMRESULT waveInReset(HWAVEIN device);
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize);
MMRESULT waveInGetPosition(HWAVEIN device, MMTIME* time, uint32_t timeSize);
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize);
MMRESULT waveOutClose(HWAVEOUT device);

// A fixed English text naming the code, cut to textSize - 1 characters.
MMRESULT waveInGetErrorTextA(MMRESULT code, char* text, uint32_t textSize);
MMRESULT waveOutGetErrorTextA(MMRESULT code, char* text, uint32_t textSize);
