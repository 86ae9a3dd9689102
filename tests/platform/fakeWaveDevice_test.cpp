/*
 * Exercises FakeWaveDevice, which the fixture installs behind the waveIn and waveOut calls through
 * WaveBackendGuard, so every call in these tests reaches the fake and changes its state. The tests
 * drive the API in the order it requires: open, prepare a header, queue it with write or
 * addBuffer, start, then reset and unprepare before close. advance(handle, bytes) moves the stream
 * forward, filling or playing queued buffers. Afterwards the tests read back the fake's
 * open-handle and prepared-header counts, queued buffers, played bytes, call log and the handle
 * recorded for each call. failOpens and failCall inject error results on chosen calls.
 */
#include "fakeWaveDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testsupport;

namespace {

// Block align is channels × bits / 8 and byte rate is rate × align, the fields the fake checks
// against the rest; pcm(2, 8000, 16) gives align 4 and 32000 bytes a second.
WAVEFORMATEX pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  auto align = static_cast<uint16_t>(channels * bits / 8);
  return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// Each test gets a fresh fake; guard is declared after fake, so it is built after it and destroyed
// before it.
class FakeWaveDeviceTest : public testing::Test {
 protected:
  HWAVEIN openIn(const WAVEFORMATEX& format) {
    HWAVEIN in = nullptr;
    EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    return in;
  }
  HWAVEOUT openOut(const WAVEFORMATEX& format) {
    HWAVEOUT out = nullptr;
    EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    return out;
  }
  // Handles as integers, the form the fake's own queries and advance() take.
  static uintptr_t id(HWAVEIN h) { return reinterpret_cast<uintptr_t>(h); }
  static uintptr_t id(HWAVEOUT h) { return reinterpret_cast<uintptr_t>(h); }

  FakeWaveDevice fake;
  WaveBackendGuard guard{fake};
};

}  // namespace

TEST_F(FakeWaveDeviceTest, OpenChecksTheFormatAndTheArguments) {
  struct Case {
    const char* name;
    WAVEFORMATEX format;
    MMRESULT expected;
  } cases[] = {
      {"16-bit mono", pcm(1, 16000, 16), MMSYSERR_NOERROR},
      {"8-bit stereo", pcm(2, 8000, 8), MMSYSERR_NOERROR},
      {"mu-law tag", {WAVE_FORMAT_MULAW, 1, 8000, 8000, 1, 8, 0}, WAVERR_BADFORMAT},
      {"24 bits", pcm(1, 8000, 24), WAVERR_BADFORMAT},
      {"no channel", pcm(0, 8000, 16), WAVERR_BADFORMAT},
      {"rate 0", pcm(1, 0, 16), WAVERR_BADFORMAT},
      {"block align", {WAVE_FORMAT_PCM, 2, 8000, 32000, 2, 16, 0}, WAVERR_BADFORMAT},
      {"byte rate", {WAVE_FORMAT_PCM, 1, 8000, 8001, 1, 8, 0}, WAVERR_BADFORMAT},
  };
  // Each format is tried for input and output; a refused open must leave the handle null.
  for (const Case& c : cases) {
    HWAVEIN in = nullptr;
    EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &c.format, 0, 0, CALLBACK_NULL), c.expected) << c.name;
    HWAVEOUT out = nullptr;
    EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &c.format, 0, 0, CALLBACK_NULL), c.expected) << c.name;
    EXPECT_EQ(in == nullptr, c.expected != MMSYSERR_NOERROR) << c.name;
  }
  WAVEFORMATEX format = pcm(1, 8000, 16);
  HWAVEIN in = nullptr;
  // Device 0 instead of WAVE_MAPPER, a callback flag other than CALLBACK_NULL, a null handle
  // pointer and a null format are each refused as invalid parameters.
  EXPECT_EQ(waveInOpen(&in, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &format, 0, 0, 0x30000), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, nullptr, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
  // Four handles stay open: the two accepted formats, each opened for input and output and never
  // closed; refused opens add none.
  EXPECT_EQ(fake.openHandles(), 4);
}

TEST_F(FakeWaveDeviceTest, HandlesAreDistinctAndInvalidOnceClosed) {
  WAVEFORMATEX format = pcm(1, 8000, 16);
  HWAVEIN in1 = openIn(format);
  HWAVEIN in2 = openIn(format);
  HWAVEOUT out = openOut(format);
  EXPECT_NE(id(in1), id(in2));
  EXPECT_NE(id(in1), id(out));
  // openHandle reports in2, the later of the two input handles opened.
  EXPECT_EQ(fake.openHandle(WaveDirection::in), id(in2));
  EXPECT_EQ(waveInClose(in1), MMSYSERR_NOERROR);
  // A handle of the other direction is no handle either.
  EXPECT_EQ(waveOutReset(reinterpret_cast<HWAVEOUT>(id(in2))), MMSYSERR_INVALHANDLE);

  char data[4];
  WAVEHDR header;
  header.lpData = data;
  header.dwBufferLength = sizeof data;
  MMTIME time;
  // After close, every call on in1, a second close included, reports an invalid handle.
  for (MMRESULT rc : {waveInPrepareHeader(in1, &header, sizeof header), waveInUnprepareHeader(in1, &header, sizeof header),
                      waveInAddBuffer(in1, &header, sizeof header), waveInStart(in1), waveInReset(in1),
                      waveInClose(in1), waveInGetPosition(in1, &time, sizeof time)}) {
    EXPECT_EQ(rc, MMSYSERR_INVALHANDLE);
  }
  // advance returns false for a closed handle, and only in2 and out remain open.
  EXPECT_FALSE(fake.advance(id(in1), 2));
  EXPECT_EQ(fake.openHandles(), 2);
}

TEST_F(FakeWaveDeviceTest, OpenFailuresAndOneHandlePerDirection) {
  WAVEFORMATEX format = pcm(1, 8000, 16);
  // Opens fail with the given code until it is set back to MMSYSERR_NOERROR.
  fake.failOpens(MMSYSERR_NODRIVER);
  HWAVEIN in = nullptr;
  EXPECT_EQ(waveInOpen(&in, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  fake.failOpens(MMSYSERR_NOERROR);
  // With one handle per direction, a second input open is refused as allocated, the output
  // direction still opens, and closing the input frees its slot.
  fake.allowOneHandlePerDirection(true);
  in = openIn(format);
  HWAVEIN second = nullptr;
  EXPECT_EQ(waveInOpen(&second, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  HWAVEOUT out = openOut(format);
  EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
  openIn(format);
  EXPECT_EQ(fake.openHandles(), 2);
  EXPECT_NE(id(out), 0u);
  // The log holds six calls: the failed open, the open of in, the refused second open, the open of
  // out, the close of in and the reopen; failed and refused opens record handle 0.
  ASSERT_EQ(fake.log().size(), 6u);
  EXPECT_EQ(fake.log()[0].handle, 0u);
  EXPECT_EQ(fake.log()[1].handle, id(in));
  EXPECT_EQ(fake.log()[2].handle, 0u);
}

TEST_F(FakeWaveDeviceTest, HeaderRules) {
  HWAVEOUT out = openOut(pcm(1, 8000, 16));
  char data[8] = {};
  WAVEHDR header;
  header.lpData = data;
  header.dwBufferLength = sizeof data;
  // Writing a header before it is prepared is refused, as is preparing with a short size or a null
  // header.
  EXPECT_EQ(waveOutWrite(out, &header, sizeof header), WAVERR_UNPREPARED);
  EXPECT_EQ(waveOutPrepareHeader(out, &header, sizeof header - 1), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutPrepareHeader(out, nullptr, sizeof header), MMSYSERR_INVALPARAM);
  WAVEHDR empty;
  EXPECT_EQ(waveOutPrepareHeader(out, &empty, sizeof empty), MMSYSERR_INVALPARAM);
  // Unpreparing a header that is not prepared changes nothing.
  EXPECT_EQ(waveOutUnprepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);

  // The flags trace a header's life: prepare sets PREPARED, write adds INQUEUE, and while it is
  // queued, writing again, unpreparing and closing all report STILLPLAYING.
  ASSERT_EQ(waveOutPrepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(header.dwFlags, WHDR_PREPARED);
  EXPECT_EQ(fake.preparedHeaders(), 1);
  ASSERT_EQ(waveOutWrite(out, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
  EXPECT_EQ(waveOutWrite(out, &header, sizeof header), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(out, &header, sizeof header), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutClose(out), WAVERR_STILLPLAYING);
  EXPECT_EQ(fake.queuedBuffers().size(), 1u);

  // Reset takes the buffer off the queue and marks it DONE; unprepare then clears PREPARED alone,
  // after which close succeeds.
  ASSERT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
  EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(fake.queuedBuffers().size(), 0u);
  EXPECT_EQ(waveOutUnprepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
  EXPECT_EQ(header.dwFlags, WHDR_DONE);
  EXPECT_EQ(fake.preparedHeaders(), 0);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(FakeWaveDeviceTest, RecordingAdvancesInWholeFramesOnceStarted) {
  // Generated byte i is 100 + i, so buffer contents show which stream positions went where.
  HWAVEIN in = openIn(pcm(2, 8000, 16));  // 4-byte frames
  fake.setRecordedBytes([](uint64_t i) { return static_cast<unsigned char>(100 + i); });
  char first[10] = {};
  char second[8] = {};
  WAVEHDR h1, h2;
  h1.lpData = first;
  h1.dwBufferLength = sizeof first;
  h2.lpData = second;
  h2.dwBufferLength = sizeof second;
  for (WAVEHDR* h : {&h1, &h2}) {
    ASSERT_EQ(waveInPrepareHeader(in, h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(in, h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }
  MMTIME time;
  // Before waveInStart no bytes are taken and the position stays 0.
  fake.advance(id(in), 100);
  ASSERT_EQ(waveInGetPosition(in, &time, sizeof time), MMSYSERR_NOERROR);
  EXPECT_EQ(time.wType, TIME_BYTES);
  EXPECT_EQ(time.u.cb, 0u) << "not started";

  ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
  // Of 7 bytes only the one whole 4-byte frame is recorded into h1, which is not yet done.
  fake.advance(id(in), 7);  // one whole frame
  waveInGetPosition(in, &time, sizeof time);
  EXPECT_EQ(time.u.cb, 4u);
  EXPECT_EQ(h1.dwBytesRecorded, 4u);
  EXPECT_FALSE(h1.dwFlags & WHDR_DONE);

  // The first buffer takes one more frame; its last 2 bytes hold no frame, so it is full.
  fake.advance(id(in), 8);
  EXPECT_TRUE(h1.dwFlags & WHDR_DONE);
  EXPECT_FALSE(h1.dwFlags & WHDR_INQUEUE);
  EXPECT_EQ(h1.dwBytesRecorded, 8u);
  // h1 holds the generated bytes for positions 0 to 7, and its last two bytes keep their zeros.
  EXPECT_EQ(std::string(first, 10), std::string("\x64\x65\x66\x67\x68\x69\x6A\x6B\0\0", 10));
  // h2 takes the next eight, after which nothing is queued, so the position stops at 16 however
  // far advance goes.
  fake.advance(id(in), 1000);
  EXPECT_TRUE(h2.dwFlags & WHDR_DONE);
  EXPECT_EQ(std::string(second, 8), "\x6C\x6D\x6E\x6F\x70\x71\x72\x73");
  waveInGetPosition(in, &time, sizeof time);
  EXPECT_EQ(time.u.cb, 16u) << "no buffer left to fill";
  EXPECT_EQ(fake.queuedBuffers().size(), 0u);

  // Positions now come back as TIME_MS, with fractions of a millisecond cut off.
  fake.answerInMilliseconds(true);
  waveInGetPosition(in, &time, sizeof time);
  EXPECT_EQ(time.wType, TIME_MS);
  EXPECT_EQ(time.u.ms, 0u);  // 16 bytes of 32000 per second
  // A size one byte short of MMTIME is refused.
  EXPECT_EQ(waveInGetPosition(in, &time, sizeof time - 1), MMSYSERR_INVALPARAM);
}

TEST_F(FakeWaveDeviceTest, PlaybackKeepsThePlayedBytesAndHoldsWhilePaused) {
  // 8-bit mono, so each byte is one frame.
  HWAVEOUT out = openOut(pcm(1, 8000, 8));
  std::string data = "abcdefgh";
  WAVEHDR header;
  header.lpData = data.data();
  header.dwBufferLength = static_cast<uint32_t>(data.size());
  ASSERT_EQ(waveOutPrepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(out, &header, sizeof header), MMSYSERR_NOERROR);
  // Three bytes play; while paused, advance plays nothing.
  fake.advance(id(out), 3);
  ASSERT_EQ(waveOutPause(out), MMSYSERR_NOERROR);
  fake.advance(id(out), 3);
  EXPECT_EQ(fake.played(), "abc");
  ASSERT_EQ(waveOutRestart(out), MMSYSERR_NOERROR);
  fake.advance(id(out), 100);
  EXPECT_EQ(fake.played(), "abcdefgh");
  EXPECT_TRUE(header.dwFlags & WHDR_DONE);
  MMTIME time;
  waveOutGetPosition(out, &time, sizeof time);
  EXPECT_EQ(time.u.cb, 8u);
  // Reset returns the position to 0.
  waveOutReset(out);
  waveOutGetPosition(out, &time, sizeof time);
  EXPECT_EQ(time.u.cb, 0u);
}

TEST_F(FakeWaveDeviceTest, InjectedFailuresOnceOrFromTheNthCallOn) {
  HWAVEOUT out = openOut(pcm(1, 8000, 8));
  // Only the second call fails; calls before and after it succeed.
  fake.failCall(WaveCall::outPause, 2, WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutPause(out), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutPause(out), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutPause(out), MMSYSERR_NOERROR);

  // With the last argument true, every call from the first on fails until clearFailures.
  fake.failCall(WaveCall::outRestart, 1, 77, true);
  EXPECT_EQ(waveOutRestart(out), 77u);
  EXPECT_EQ(waveOutRestart(out), 77u);
  fake.clearFailures();
  EXPECT_EQ(waveOutRestart(out), MMSYSERR_NOERROR);

  // The call log keeps every call, failed ones included, starting with the open.
  std::vector<WaveCall> expected = {WaveCall::outOpen,    WaveCall::outPause,   WaveCall::outPause,
                                    WaveCall::outPause,   WaveCall::outRestart, WaveCall::outRestart,
                                    WaveCall::outRestart};
  EXPECT_EQ(fake.calls(), expected);
  EXPECT_STREQ(waveCallName(WaveCall::outRestart), "waveOutRestart");
}

TEST_F(FakeWaveDeviceTest, ErrorTextsNameTheCodeAndAreCut) {
  char text[12];
  // A 12-byte buffer holds 11 characters and the terminator, so the text is cut to "fake device";
  // the uncut text for code 5 is "fake device error 5".
  ASSERT_EQ(waveInGetErrorTextA(34, text, sizeof text), MMSYSERR_NOERROR);
  EXPECT_STREQ(text, "fake device");
  char full[64];
  waveOutGetErrorTextA(5, full, sizeof full);
  EXPECT_STREQ(full, "fake device error 5");
  // A null buffer is refused.
  EXPECT_EQ(waveOutGetErrorTextA(5, nullptr, 10), MMSYSERR_INVALPARAM);
}
