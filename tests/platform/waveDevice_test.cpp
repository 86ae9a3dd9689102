#include "waveDevice.h"

#include <gtest/gtest.h>

#include <string>

TEST(WaveDevice, NoDeviceAnswersAnyHandle) {
  WAVEHDR header;
  MMTIME time;
  EXPECT_EQ(waveInReset(nullptr), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInUnprepareHeader(nullptr, &header, sizeof header), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInGetPosition(nullptr, &time, sizeof time), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutReset(nullptr), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutUnprepareHeader(nullptr, &header, sizeof header), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(nullptr), MMSYSERR_INVALHANDLE);
}

TEST(WaveDevice, ErrorTextsNameTheCodeAndAreCut) {
  char text[MAXERRORLENGTH];
  ASSERT_EQ(waveInGetErrorTextA(5, text, sizeof text), MMSYSERR_NOERROR);
  EXPECT_STREQ(text, "Wave input error 5: no wave input device is available.");
  ASSERT_EQ(waveOutGetErrorTextA(4294967295u, text, sizeof text), MMSYSERR_NOERROR);
  EXPECT_STREQ(text, "Wave output error 4294967295: no wave output device is available.");
  char small[8];
  ASSERT_EQ(waveOutGetErrorTextA(7, small, sizeof small), MMSYSERR_NOERROR);
  EXPECT_EQ(std::string(small), "Wave ou");
  EXPECT_EQ(waveInGetErrorTextA(7, nullptr, 10), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInGetErrorTextA(7, text, 0), MMSYSERR_INVALPARAM);
}
