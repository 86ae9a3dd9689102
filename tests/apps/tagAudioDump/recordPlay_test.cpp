/*
 * Drives audioFile's recording and playback against FakeWaveDevice, which the fixture installs as
 * the wave backend through WaveBackendGuard. Each test checks results, error texts, the fake's
 * call log and what is left open. Tests start a run, move the fake's position with advance, and
 * let the next poll (isRecording, isPlaying or a position read) notice the end, which stops the
 * device and hands over the data. By default the fake records the bytes that generated gives, so
 * recorded data can be compared with a prefix of that pattern. Most tests end with
 * expectIdleDevice, which checks that no handle, prepared header or queued buffer is left with the
 * fake.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "audioFile.h"
#include "fakeWaveDevice.h"

using namespace testsupport;

namespace {

// Error texts audioFile reports for a second start while one runs, for a device position answered
// in milliseconds, and for a length it refuses.
const std::string kInUse = "Device required in use.";
const std::string kTimeFormat = "MMTIME required time format not supported.";
const std::string kInvalidLength = "Invalid recording length.";

// The text audioFile reports when a call the fake was told to fail returns code; tests build it
// from the same code they pass to failCall.
std::string fakeText(MMRESULT code) { return "fake device error " + std::to_string(code); }

// The bytes the fake records by default: byte i is i*37+11 kept to its low 8 bits, so bytes 0, 1
// and 2 are 11, 48 and 85, and byte 7 is 270, kept as 14.
std::string generated(uint64_t n) {
  std::string bytes;
  for (uint64_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
  return bytes;
}

// Copies exactly getDataBytes bytes from the data pointer, so zero bytes inside the data count,
// and an empty recording gives an empty string.
std::string dataOf(audioFile& wave) { return std::string(wave.getDataPointer(), static_cast<size_t>(wave.getDataBytes())); }

class RecordPlayTest : public testing::Test {
 protected:
  // The handle the fake has open in each direction, which advance needs in order to move that
  // device's position.
  uintptr_t in() const { return fake.openHandle(WaveDirection::in); }
  uintptr_t out() const { return fake.openHandle(WaveDirection::out); }
  // Nothing open, prepared or queued on the device.
  void expectIdleDevice() const {
    EXPECT_EQ(fake.openHandles(), 0);
    EXPECT_EQ(fake.preparedHeaders(), 0);
    EXPECT_TRUE(fake.queuedBuffers().empty());
  }
  // Replaces the data and starts playback; a failed ASSERT returns only from this helper, so the
  // calling test goes on after a failed start.
  void startPlaying(audioFile& wave, const std::string& data) {
    wave.setRawData(data.data(), static_cast<int>(data.size()));
    ASSERT_TRUE(wave.play()) << wave.getErrorText();
  }

  // fake is declared before guard, so the guard, built from it, is constructed after it and
  // destroyed before it.
  FakeWaveDevice fake;
  WaveBackendGuard guard{fake};
};

}  // namespace

// Without the fixture no fake backend is installed, so every call finds no device. Opens, record,
// play and pause fail with the listed texts, while resume, resetWaveIn, closeAll and the position
// reads succeed or return 0 with no error text. A new audioFile for each case keeps one case's
// error text from reaching the next.
TEST(RecordPlayNoDevice, EveryOpenFindsNoDevice) {
  const std::string noInput = "Wave input error 6: no wave input device is available.";
  const std::string noOutput = "Wave output error 6: no wave output device is available.";
  const std::string badHandle = "Wave output error 5: no wave output device is available.";
  struct Case {
    const char* name;
    // Each call is wrapped to return int, so bool results and position numbers fit one table.
    std::function<int(audioFile&)> call;
    int result;
    std::string text;
  } cases[] = {
      {"openWaveIn", [](audioFile& w) { return int{w.openWaveIn()}; }, 0, noInput},
      {"openWaveOut", [](audioFile& w) { return int{w.openWaveOut()}; }, 0, noOutput},
      {"record", [](audioFile& w) { return int{w.record(1.0)}; }, 0, noInput},
      {"play", [](audioFile& w) { return int{w.play()}; }, 0, noOutput},
      {"pause", [](audioFile& w) { return int{w.pause()}; }, 0, badHandle},
      {"resume", [](audioFile& w) { return int{w.resume()}; }, 1, ""},
      {"resetWaveIn", [](audioFile& w) { return int{w.resetWaveIn()}; }, 1, ""},
      {"closeAll", [](audioFile& w) { return int{w.closeAll()}; }, 1, ""},
      {"getRecordPosition", [](audioFile& w) { return w.getRecordPosition(); }, 0, ""},
      {"getPlayPosition", [](audioFile& w) { return w.getPlayPosition(); }, 0, ""},
  };
  for (const Case& c : cases) {
    audioFile wave(1, 16000, 16);
    EXPECT_EQ(c.call(wave), c.result) << c.name;
    EXPECT_EQ(wave.getErrorText(), c.text) << c.name;
    EXPECT_FALSE(wave.isRecording()) << c.name;
    EXPECT_FALSE(wave.isPlaying()) << c.name;
    EXPECT_FALSE(wave.isPaused()) << c.name;
    EXPECT_EQ(wave.getDataBytes(), 0) << c.name;
    // With nothing open, every later call still finds nothing.
    EXPECT_TRUE(wave.closeAll()) << c.name;
  }
}

// record queues one zero-filled buffer holding seconds times rate whole frames of channels*bits/8
// bytes each. For 11025 Hz 16-bit mono at 0.3 s, about 3307.5 frames become 3307, or 6614 bytes.
// For 8000 Hz stereo at 0.0001 s there are 0.8 frames, so the buffer is empty, yet record still
// succeeds.
TEST_F(RecordPlayTest, BufferLengthsAreWholeFramesOfZeros) {
  struct Case {
    uint16_t channels;
    int rate;
    int bits;
    double seconds;
    uint32_t bytes;
  } cases[] = {
      {1, 16000, 16, 2.0, 64000}, {1, 8000, 8, 0.5, 4000}, {2, 44100, 16, 0.1, 17640},
      {1, 11025, 16, 0.3, 6614},  {2, 8000, 16, 0.0001, 0},
  };
  for (const Case& c : cases) {
    audioFile wave(c.channels, c.rate, c.bits);
    ASSERT_TRUE(wave.record(c.seconds)) << wave.getErrorText();
    ASSERT_EQ(fake.queuedBuffers().size(), 1u);
    const WAVEHDR* header = fake.queuedBuffers()[0];
    EXPECT_EQ(header->dwBufferLength, c.bytes) << c.rate;
    EXPECT_EQ(std::string(header->lpData, header->dwBufferLength), std::string(c.bytes, '\0')) << c.rate;
    // Advancing far past the buffer ends the recording at the next poll, and only the buffer's
    // bytes are kept.
    fake.advance(in(), 1u << 30);
    EXPECT_FALSE(wave.isRecording()) << c.rate;
    EXPECT_EQ(dataOf(wave), generated(c.bytes)) << c.rate;
    // Each case must hand everything back before the next case opens the device again.
    expectIdleDevice();
  }
}

// A zero-length recording starts normally; its empty buffer is already full, so the first
// isRecording poll stops it with no data.
TEST_F(RecordPlayTest, ZeroSecondsEndAtTheFirstPoll) {
  audioFile wave(1, 16000, 16);
  ASSERT_TRUE(wave.record(0));
  fake.clearLog();
  EXPECT_FALSE(wave.isRecording());
  EXPECT_EQ(wave.getDataBytes(), 0);
  expectIdleDevice();
}

// Negative, NaN, infinite, overlong and barely negative lengths are refused with kInvalidLength,
// and the data set before stays as it was.
TEST_F(RecordPlayTest, InvalidLengthsOpenNothingAndKeepTheData) {
  const double cases[] = {-1, std::nan(""), std::numeric_limits<double>::infinity(), 1e6, -1e-9};
  for (double seconds : cases) {
    audioFile wave(1, 16000, 16);
    wave.setRawData("kept", 4);
    EXPECT_FALSE(wave.record(seconds)) << seconds;
    EXPECT_EQ(wave.getErrorText(), kInvalidLength) << seconds;
    EXPECT_EQ(dataOf(wave), "kept") << seconds;
    EXPECT_FALSE(wave.isRecording());
  }
  // No frame size: 4-bit samples.
  audioFile wave(1, 8000, 4);
  EXPECT_FALSE(wave.record(1.0));
  EXPECT_EQ(wave.getErrorText(), kInvalidLength);
  // The log was never cleared in this test, so none of the refusals above, including those in the
  // loop, reached the fake.
  EXPECT_TRUE(fake.log().empty());
}

// At 8000 Hz 8-bit mono, 0.001 s is 8 frames of 1 byte, so advancing 8 bytes fills the buffer.
TEST_F(RecordPlayTest, CallOrderOfARecordingAndAPlayback) {
  audioFile wave(1, 8000, 8);
  ASSERT_TRUE(wave.record(0.001));
  // Recording needs an explicit start after the buffer is queued; playback below starts with its
  // write alone.
  EXPECT_EQ(fake.calls(), (std::vector<WaveCall>{WaveCall::inOpen, WaveCall::inPrepare, WaveCall::inAddBuffer,
                                                 WaveCall::inStart}));
  fake.clearLog();
  fake.advance(in(), 8);
  EXPECT_FALSE(wave.isRecording());
  // The poll reads the position, the stop reads it again, then resets, unprepares and closes.
  EXPECT_EQ(fake.calls(), (std::vector<WaveCall>{WaveCall::inGetPosition, WaveCall::inGetPosition,
                                                 WaveCall::inReset, WaveCall::inUnprepare, WaveCall::inClose}));

  fake.clearLog();
  ASSERT_TRUE(wave.play());
  EXPECT_EQ(fake.calls(), (std::vector<WaveCall>{WaveCall::outOpen, WaveCall::outPrepare, WaveCall::outWrite}));
  fake.clearLog();
  fake.advance(out(), 8);
  EXPECT_FALSE(wave.isPlaying());
  // Playback's end reads the position once, while a recording's stop reads it a second time.
  EXPECT_EQ(fake.calls(), (std::vector<WaveCall>{WaveCall::outGetPosition, WaveCall::outReset,
                                                 WaveCall::outUnprepare, WaveCall::outClose}));
  expectIdleDevice();

  // A device that is open is not opened again.
  fake.clearLog();
  // Opening a device that is already open, and then starting on it, adds no second open call to
  // the log.
  ASSERT_TRUE(wave.openWaveIn());
  ASSERT_TRUE(wave.openWaveIn());
  ASSERT_TRUE(wave.record(0.001));
  ASSERT_TRUE(wave.openWaveOut());
  ASSERT_TRUE(wave.play());
  EXPECT_EQ(fake.calls(), (std::vector<WaveCall>{WaveCall::inOpen, WaveCall::inPrepare, WaveCall::inAddBuffer,
                                                 WaveCall::inStart, WaveCall::outOpen, WaveCall::outPrepare,
                                                 WaveCall::outWrite}));
}

TEST_F(RecordPlayTest, RecordingFillsTheBufferStepByStep) {
  audioFile wave(1, 16000, 16);
  // Replaces the recorded content with a pattern of its own, so the check below does not rely on
  // generated.
  fake.setRecordedBytes([](uint64_t i) { return static_cast<unsigned char>(255 - i % 251); });
  ASSERT_TRUE(wave.record(0.01));  // 320 bytes
  for (int step = 0; step < 3; ++step) {
    fake.advance(in(), 100);  // 50 frames, then 50, 50
    EXPECT_TRUE(wave.isRecording()) << step;
    // The record position counts bytes: 100, 200 and 300 after each step, all short of the 320
    // bytes that end the run.
    EXPECT_EQ(wave.getRecordPosition(), 100 * (step + 1));
  }
  // The fourth step passes 320, so this poll stops the recording; after that the position reads 0.
  fake.advance(in(), 100);
  EXPECT_FALSE(wave.isRecording());
  std::string expected;
  for (int i = 0; i < 320; ++i) expected.push_back(static_cast<char>(255 - i % 251));
  EXPECT_EQ(dataOf(wave), expected);
  EXPECT_EQ(wave.getRecordPosition(), 0);
  expectIdleDevice();
}

// Stereo 16-bit frames are 4 bytes each: 1003 bytes are 250 frames and 3 bytes, and stopping keeps
// only the 1000 bytes of whole frames.
TEST_F(RecordPlayTest, StoppingHalfWayKeepsWhatWasRecorded) {
  audioFile wave(2, 8000, 16);
  ASSERT_TRUE(wave.record(1.0));
  fake.advance(in(), 1003);
  ASSERT_TRUE(wave.stopRecording());
  EXPECT_EQ(dataOf(wave), generated(1000));
  EXPECT_FALSE(wave.isRecording());
  expectIdleDevice();
}

// A second record is refused with kInUse after one position read, which finds the first run still
// going. Playback may run alongside the recording, but a second play is refused the same way, and
// neither run is disturbed.
TEST_F(RecordPlayTest, ASecondRecordOrPlayWhileOneRunsIsRefused) {
  audioFile wave(1, 8000, 8);
  ASSERT_TRUE(wave.record(1.0));
  fake.clearLog();
  EXPECT_FALSE(wave.record(1.0));
  EXPECT_EQ(wave.getErrorText(), kInUse);
  EXPECT_EQ(fake.calls(), std::vector<WaveCall>{WaveCall::inGetPosition});

  startPlaying(wave, "0123456789");
  fake.clearLog();
  EXPECT_FALSE(wave.play());
  EXPECT_EQ(wave.getErrorText(), kInUse);
  EXPECT_EQ(fake.calls(), std::vector<WaveCall>{WaveCall::outGetPosition});
  EXPECT_TRUE(wave.isRecording());
  EXPECT_TRUE(wave.isPlaying());
}

// play hands the device a copy: changing or replacing the data afterwards leaves the played bytes
// as they were.
TEST_F(RecordPlayTest, PlaybackPlaysACopyAndPausesWithoutRepeatedCalls) {
  audioFile wave(1, 8000, 8);
  startPlaying(wave, "abcdefghij");
  wave.getDataPointer()[0] = 'X';
  wave.setRawData("other", 5);
  fake.advance(out(), 4);
  EXPECT_EQ(wave.getPlayPosition(), 4);

  fake.clearLog();
  // Pausing twice and resuming twice each reach the device only once, and while playback is paused
  // advance does not move the play position.
  ASSERT_TRUE(wave.pause());
  ASSERT_TRUE(wave.pause());
  EXPECT_TRUE(wave.isPaused());
  fake.advance(out(), 4);
  EXPECT_EQ(wave.getPlayPosition(), 4);
  ASSERT_TRUE(wave.resume());
  ASSERT_TRUE(wave.resume());
  EXPECT_FALSE(wave.isPaused());
  // The one position read in the log is the getPlayPosition made while paused; isPaused asks the
  // device nothing.
  EXPECT_EQ(fake.calls(), (std::vector<WaveCall>{WaveCall::outPause, WaveCall::outGetPosition, WaveCall::outRestart}));

  fake.advance(out(), 100);
  EXPECT_FALSE(wave.isPlaying());
  EXPECT_FALSE(wave.isPaused());
  EXPECT_EQ(fake.played(), "abcdefghij");
  // When playback ends, the position reads 0 and the paused state is cleared.
  EXPECT_EQ(wave.getPlayPosition(), 0);
  expectIdleDevice();
}

// Starting with nothing to play still succeeds, and the first poll finds the end at once.
TEST_F(RecordPlayTest, EmptyDataEndsAtTheFirstPoll) {
  audioFile wave(1, 8000, 16);
  ASSERT_TRUE(wave.play());
  EXPECT_FALSE(wave.isPlaying());
  EXPECT_EQ(fake.played(), "");
  expectIdleDevice();
}

// A position the device cannot give, either from a failing call or from an answer in milliseconds,
// makes the position read -1 and sets the error text. The poll and any new start then fail, while
// both runs stay marked as running. Only after the failures are cleared can closeAll release them.
TEST_F(RecordPlayTest, PositionErrorsStopThePollsAndTheNextStart) {
  for (bool milliseconds : {false, true}) {
    audioFile wave(1, 8000, 8);
    ASSERT_TRUE(wave.record(1.0));
    startPlaying(wave, "abc");
    if (milliseconds) fake.answerInMilliseconds(true);
    else {
      fake.failCall(WaveCall::inGetPosition, 1, 40, true);
      fake.failCall(WaveCall::outGetPosition, 1, 41, true);
    }
    EXPECT_EQ(wave.getRecordPosition(), -1);
    EXPECT_EQ(wave.getErrorText(), milliseconds ? kTimeFormat : fakeText(40));
    EXPECT_FALSE(wave.pollRecording());
    EXPECT_FALSE(wave.record(1.0));
    EXPECT_EQ(wave.getPlayPosition(), -1);
    EXPECT_EQ(wave.getErrorText(), milliseconds ? kTimeFormat : fakeText(41));
    EXPECT_FALSE(wave.pollPlaying());
    EXPECT_FALSE(wave.play());
    EXPECT_TRUE(wave.isRecording());
    EXPECT_TRUE(wave.isPlaying());

    fake.clearFailures();
    fake.answerInMilliseconds(false);
    EXPECT_TRUE(wave.closeAll());
    expectIdleDevice();
  }
}

// Each step of starting a recording or a playback fails once, with a system code and with an
// arbitrary one. The start returns false with the fake's text and hands back any prepared header
// or queued buffer. Only a failed open leaves no handle; when a later step fails, the device stays
// open for the next start.
TEST_F(RecordPlayTest, FailuresWhileStartingLeaveNoBufferWithTheDevice) {
  struct Case {
    WaveCall call;
    bool recording;
  } cases[] = {
      {WaveCall::inOpen, true},      {WaveCall::inPrepare, true}, {WaveCall::inAddBuffer, true},
      {WaveCall::inStart, true},     {WaveCall::outOpen, false},  {WaveCall::outPrepare, false},
      {WaveCall::outWrite, false},
  };
  for (const Case& c : cases) {
    for (MMRESULT code : {MMSYSERR_INVALPARAM, MMRESULT{1234}}) {
      std::string name = std::string(waveCallName(c.call)) + " " + std::to_string(code);
      audioFile wave(1, 8000, 8);
      wave.setRawData("abcd", 4);
      fake.failCall(c.call, 1, code);
      bool started = c.recording ? wave.record(0.001) : wave.play();
      EXPECT_FALSE(started) << name;
      EXPECT_EQ(wave.getErrorText(), fakeText(code)) << name;
      EXPECT_FALSE(wave.isRecording()) << name;
      EXPECT_FALSE(wave.isPlaying()) << name;
      bool openFailed = c.call == WaveCall::inOpen || c.call == WaveCall::outOpen;
      EXPECT_EQ(fake.openHandles(), openFailed ? 0 : 1) << name;
      EXPECT_EQ(fake.preparedHeaders(), 0) << name;
      EXPECT_TRUE(fake.queuedBuffers().empty()) << name;

      // The next start works and completes.
      if (c.recording) {
        // The retry must succeed whether or not the failed start left the device open.
        ASSERT_TRUE(wave.record(0.001)) << name;
        fake.advance(in(), 8);
        EXPECT_FALSE(wave.isRecording()) << name;
        EXPECT_EQ(dataOf(wave), generated(8)) << name;
      } else {
        ASSERT_TRUE(wave.play()) << name;
        fake.advance(out(), 4);
        EXPECT_FALSE(wave.isPlaying()) << name;
        // The fake is shared by every case of this test, so what it has played includes earlier
        // cases; only the last four bytes belong to this run.
        EXPECT_EQ(fake.played().substr(fake.played().size() - 4), "abcd") << name;
      }
      EXPECT_TRUE(wave.closeAll()) << name;
      expectIdleDevice();
    }
  }
}

// A failed pause leaves playback running and a failed restart leaves it paused, each with the
// fake's text, and a second try works.
TEST_F(RecordPlayTest, PauseAndResumeFailures) {
  audioFile wave(1, 8000, 8);
  startPlaying(wave, "abcdef");
  fake.failCall(WaveCall::outPause, 1, 50);
  EXPECT_FALSE(wave.pause());
  EXPECT_EQ(wave.getErrorText(), fakeText(50));
  EXPECT_FALSE(wave.isPaused());
  ASSERT_TRUE(wave.pause());
  fake.failCall(WaveCall::outRestart, 1, 51);
  EXPECT_FALSE(wave.resume());
  EXPECT_EQ(wave.getErrorText(), fakeText(51));
  EXPECT_TRUE(wave.isPaused());
  ASSERT_TRUE(wave.resume());
}

// A recording holding data and a playback are both running. If any one step of closeAll's stop
// path fails once, closeAll returns false with that error and keeps at least one handle open. A
// second closeAll finishes the rest and, unlike stopRecording, leaves no recorded data.
TEST_F(RecordPlayTest, AFailingStopStepHaltsCloseAllUntilItWorks) {
  const WaveCall stopCalls[] = {WaveCall::inGetPosition, WaveCall::inReset,    WaveCall::inUnprepare,
                                WaveCall::inClose,       WaveCall::outReset,   WaveCall::outUnprepare,
                                WaveCall::outClose};
  for (WaveCall call : stopCalls) {
    const char* name = waveCallName(call);
    audioFile wave(1, 8000, 8);
    ASSERT_TRUE(wave.record(1.0));
    fake.advance(in(), 10);
    startPlaying(wave, "abcdef");
    fake.failCall(call, 1, 60);
    EXPECT_FALSE(wave.closeAll()) << name;
    EXPECT_EQ(wave.getErrorText(), fakeText(60)) << name;
    EXPECT_NE(fake.openHandles(), 0) << name;
    fake.clearFailures();
    EXPECT_TRUE(wave.closeAll()) << name;
    EXPECT_FALSE(wave.isRecording()) << name;
    EXPECT_FALSE(wave.isPlaying()) << name;
    EXPECT_EQ(wave.getDataBytes(), 0) << name;
    expectIdleDevice();
  }
}

// resetWaveIn halts at a failing step with that error and keeps the one handle open; calling it
// again completes the reset.
TEST_F(RecordPlayTest, ResetFailuresKeepTheDeviceUntilAResetWorks) {
  for (WaveCall call : {WaveCall::inGetPosition, WaveCall::inReset, WaveCall::inUnprepare, WaveCall::inClose}) {
    const char* name = waveCallName(call);
    audioFile wave(1, 8000, 8);
    ASSERT_TRUE(wave.record(1.0));
    fake.failCall(call, 1, 70);
    EXPECT_FALSE(wave.resetWaveIn()) << name;
    EXPECT_EQ(wave.getErrorText(), fakeText(70)) << name;
    EXPECT_EQ(fake.openHandles(), 1) << name;
    EXPECT_TRUE(wave.resetWaveIn()) << name;
    EXPECT_FALSE(wave.isRecording()) << name;
    expectIdleDevice();
  }
}

// With the fake allowing one handle per direction, a handle left over by any cycle would make the
// next open fail, so ten cycles of each kind show that the stops and resets close their handles.
TEST_F(RecordPlayTest, NoHandleIsLeftOpen) {
  fake.allowOneHandlePerDirection(true);
  audioFile wave(1, 8000, 16);
  for (int cycle = 0; cycle < 10; ++cycle) {
    ASSERT_TRUE(wave.record(0.01)) << cycle << wave.getErrorText();
    fake.advance(in(), 160);
    EXPECT_FALSE(wave.isRecording()) << cycle;
    ASSERT_TRUE(wave.play()) << cycle << wave.getErrorText();
    fake.advance(out(), 160);
    EXPECT_FALSE(wave.isPlaying()) << cycle;
  }
  for (int cycle = 0; cycle < 10; ++cycle) {
    ASSERT_TRUE(wave.openWaveIn()) << cycle << wave.getErrorText();
    ASSERT_TRUE(wave.resetWaveIn()) << cycle;
  }
  // A reset during a recording ends it with what was recorded.
  ASSERT_TRUE(wave.record(0.01));
  fake.advance(in(), 60);
  ASSERT_TRUE(wave.resetWaveIn());
  EXPECT_FALSE(wave.isRecording());
  EXPECT_EQ(dataOf(wave), generated(60));
  ASSERT_TRUE(wave.record(0.01)) << wave.getErrorText();
  fake.advance(in(), 160);
  EXPECT_FALSE(wave.isRecording());
  // A new recording starts the generated pattern again from its first byte.
  EXPECT_EQ(dataOf(wave), generated(160));
  expectIdleDevice();
}

// closeAll stops both runs and drops the recorded data. The destructor of an audioFile that is
// recording, with its playback paused, also leaves the device idle.
TEST_F(RecordPlayTest, CloseAllAndTheDestructorReleaseBothDevices) {
  audioFile wave(1, 8000, 8);
  ASSERT_TRUE(wave.record(1.0));
  startPlaying(wave, "abcdef");
  fake.advance(in(), 5);
  fake.advance(out(), 2);
  EXPECT_TRUE(wave.closeAll());
  EXPECT_FALSE(wave.isRecording());
  EXPECT_FALSE(wave.isPlaying());
  EXPECT_EQ(wave.getDataBytes(), 0);
  expectIdleDevice();

  {
    // Destroyed at the end of this block while both runs are still active.
    auto running = std::make_unique<audioFile>(2, 8000, 16);
    ASSERT_TRUE(running->record(1.0));
    startPlaying(*running, "abcdefgh");
    ASSERT_TRUE(running->pause());
  }
  expectIdleDevice();
}
