/*
 * Checks the wave device calls against the default backend, which has no device: opening fails and
 * sets the handle to null, and every call on that handle reports an invalid handle. Error texts
 * name the code and are cut to the buffer given. setWaveDeviceBackend and WaveBackendGuard swap in
 * a FakeWaveDevice, which answers and records the calls, and later put the earlier backend back.
 */
#include "waveDevice.h"

#include <gtest/gtest.h>

#include <string>

#include "fakeWaveDevice.h"
#include "waveDeviceBackend.h"

using namespace testsupport;

TEST(WaveDevice, NoDeviceOpensNothingAndAnswersNoHandle) {
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};
  // Handles start non-null, so the checks below show that a failed open writes null into them.
  HWAVEIN in = reinterpret_cast<HWAVEIN>(uintptr_t{1});
  HWAVEOUT out = reinterpret_cast<HWAVEOUT>(uintptr_t{1});
  EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(in, nullptr);
  EXPECT_EQ(out, nullptr);

  char data[4];
  WAVEHDR header;
  header.lpData = data;
  header.dwBufferLength = sizeof data;
  MMTIME time;
  // All the calls are made while the list is built, each with the null handle left by the failed
  // opens.
  for (MMRESULT rc : {waveInPrepareHeader(in, &header, sizeof header), waveInUnprepareHeader(in, &header, sizeof header),
                      waveInAddBuffer(in, &header, sizeof header), waveInStart(in), waveInReset(in), waveInClose(in),
                      waveInGetPosition(in, &time, sizeof time), waveOutPrepareHeader(out, &header, sizeof header),
                      waveOutUnprepareHeader(out, &header, sizeof header), waveOutWrite(out, &header, sizeof header),
                      waveOutPause(out), waveOutRestart(out), waveOutReset(out), waveOutClose(out),
                      waveOutGetPosition(out, &time, sizeof time)}) {
    EXPECT_EQ(rc, MMSYSERR_INVALHANDLE);
  }
  EXPECT_EQ(header.dwFlags, 0u);
}

TEST(WaveDevice, NoDeviceErrorTextsNameTheCodeAndAreCut) {
  char text[MAXERRORLENGTH];
  ASSERT_EQ(waveInGetErrorTextA(5, text, sizeof text), MMSYSERR_NOERROR);
  EXPECT_STREQ(text, "Wave input error 5: no wave input device is available.");
  ASSERT_EQ(waveOutGetErrorTextA(4294967295u, text, sizeof text), MMSYSERR_NOERROR);
  EXPECT_STREQ(text, "Wave output error 4294967295: no wave output device is available.");
  char small[8];
  ASSERT_EQ(waveOutGetErrorTextA(7, small, sizeof small), MMSYSERR_NOERROR);
  // Text is cut to the buffer: 8 bytes hold 7 characters and the terminator.
  EXPECT_EQ(std::string(small), "Wave ou");
  EXPECT_EQ(waveInGetErrorTextA(7, nullptr, 10), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInGetErrorTextA(7, text, 0), MMSYSERR_INVALPARAM);
}

TEST(WaveDevice, TheSetterSwapsTheBackendAndNullRestoresTheDefault) {
  FakeWaveDevice fake;
  waveDeviceBackend* original = setWaveDeviceBackend(&fake);
  EXPECT_EQ(&currentWaveDeviceBackend(), &fake);
  char text[64];
  waveOutGetErrorTextA(33, text, sizeof text);
  EXPECT_STREQ(text, "fake device error 33");
  // With the fake installed, even a null handle is passed on: the fake answers and records one
  // inStart call.
  EXPECT_EQ(waveInStart(nullptr), MMSYSERR_INVALHANDLE);
  ASSERT_EQ(fake.calls().size(), 1u);
  EXPECT_EQ(fake.calls()[0], WaveCall::inStart);

  EXPECT_EQ(setWaveDeviceBackend(nullptr), &fake);
  EXPECT_EQ(&currentWaveDeviceBackend(), original);
  waveOutGetErrorTextA(33, text, sizeof text);
  EXPECT_STREQ(text, "Wave output error 33: no wave output device is available.");
  // Once the default is back, calls no longer reach the fake, so its record stays at one.
  EXPECT_EQ(fake.calls().size(), 1u);
}

TEST(WaveDevice, TheGuardPutsThePreviousBackendBack) {
  waveDeviceBackend* original = &currentWaveDeviceBackend();
  FakeWaveDevice outer;
  FakeWaveDevice inner;
  {
    // Guards nest: each one restores the backend that was current when it was made, the inner one
    // first.
    WaveBackendGuard first(outer);
    {
      WaveBackendGuard second(inner);
      EXPECT_EQ(&currentWaveDeviceBackend(), &inner);
    }
    EXPECT_EQ(&currentWaveDeviceBackend(), &outer);
  }
  EXPECT_EQ(&currentWaveDeviceBackend(), original);
}
