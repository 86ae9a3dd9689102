/*
 * Tests two end-point detectors, epdByVol and epdByVolHod, which share one signature and turn a
 * wave into speech segments given in frame indices. It also tests their helpers: epdParamSet for
 * rate-dependent defaults, flags2segments for runs of per-frame flags, and epdThresholdOf for low
 * and high percentiles and the threshold between them. Waves made of 256-sample alternating frames
 * give exact frame values, so a single table of cases drives both detectors. A recorded-speech
 * test compares thresholds and segments with a numpy model, and the detected span with the known
 * speech timing.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

#include "epdByVol.h"
#include "frameGeometry.h"
#include "frameVolume.h"
#include "sampleFiles.h"
#include "signalGenerators.h"
#include "speechFixtures.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Renders segments as "begin-end" joined by spaces. Along the way it checks that each duration is
// end - begin + 1 and each valid flag is 1, so every test that prints segments also checks those
// fields.
std::string text(const std::vector<segment>& segments) {
  std::string s;
  for (const segment& g : segments) {
    if (!s.empty()) s += " ";
    s += std::to_string(g.begin) + "-" + std::to_string(g.end);
    EXPECT_EQ(g.duration, g.end - g.begin + 1);
    EXPECT_EQ(g.valid, 1);
  }
  return s;
}

epdParam defaults16k() {
  epdParam prm;
  epdParamSet(16000, prm);
  return prm;
}

// 256-sample frames of alternating +-a: every frame value of both detectors is exact.
std::vector<int> framesOf(const std::vector<int>& amplitudes) { return alternatingFrames(amplitudes, 256); }

// frameNum quiet frames (amplitude 10) with the given runs at amplitude 1000.
std::vector<int> loudRuns(int frameNum, const std::vector<std::pair<int, int>>& runs) {
  // The runs are inclusive frame ranges: {10, 12} makes frames 10, 11 and 12 loud.
  std::vector<int> amplitudes(frameNum, 10);
  for (auto [begin, end] : runs) {
    for (int i = begin; i <= end; ++i) amplitudes[i] = 1000;
  }
  return amplitudes;
}

using Detector = std::vector<segment> (*)(const int*, int, int, const epdParam&);
// Both detectors are run on the same cases and are expected to give identical segments.
const Detector kDetectors[] = {epdByVol, epdByVolHod};

std::string detect(Detector detector, const std::vector<int>& wave, const epdParam& prm) {
  return text(detector(wave.data(), static_cast<int>(wave.size()), 16000, prm));
}

// Each expected frame size matches 16 ms of samples, truncated: 16000 gives 256, 8000 gives 128,
// and 22050 * 0.016 = 352.8 gives 352.
TEST(EpdParam, DefaultsBySampleRate) {
  epdParam prm = defaults16k();
  EXPECT_EQ(prm.frameSize, 256);
  EXPECT_EQ(prm.overlap, 0);
  EXPECT_EQ(prm.volRatio, 10);
  EXPECT_EQ(prm.volHodRatio, 10);
  EXPECT_EQ(prm.hodOrder, 4);
  EXPECT_EQ(prm.minSegDuration, 0.05f);
  EXPECT_EQ(prm.maxGapDuration, 0.7f);
  EXPECT_EQ(prm.minLastSegDuration, 0.1f);
  epdParamSet(8000, prm);
  EXPECT_EQ(prm.frameSize, 128);
  epdParamSet(22050, prm);
  EXPECT_EQ(prm.frameSize, 352);
}

// Any positive flag marks speech, while zero and negative values do not: {-1, 5, 5, -2, 0, 1, 1}
// gives runs 1-2 and 5-6. Empty or all-zero input gives no segment.
TEST(Flags2Segments, Runs) {
  struct Case {
    std::vector<int> flags;
    std::string segments;
  };
  const Case cases[] = {
      {{1, 1, 0, 2, 0, 3}, "0-1 3-3 5-5"},
      {{1}, "0-0"},
      {{0}, ""},
      {{}, ""},
      {{-1, 5, 5, -2, 0, 1, 1}, "1-2 5-6"},
      {{0, 0, 7, 0, 0}, "2-2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(flags2segments(c.flags.data(), static_cast<int>(c.flags.size()))), c.segments);
  }
  std::vector<segment> s = flags2segments(cases[0].flags.data(), 6);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].duration, 2);
  EXPECT_EQ(s[1].duration, 1);
}

TEST(EpdThreshold, PercentilesOfTheFrameValues) {
  // 100 frames: k = 3.125 rounded to 3.
  std::vector<int> values(100);
  std::iota(values.begin(), values.end(), 1);
  // Reversing the tail keeps the same set of values but moves them, so the percentiles must come
  // from the values' order, not their positions.
  std::reverse(values.begin() + 30, values.end());
  epdThreshold t = epdThresholdOf(values, 10);
  EXPECT_EQ(t.low, 3);
  EXPECT_EQ(t.high, 98);
  // Sorted, the values are 1..100: the 3rd smallest is 3 and the 3rd largest is 98, so the
  // threshold is 3 + (98 - 3) / 10 = 12 in integer division.
  EXPECT_EQ(t.threshold, 3 + 95 / 10);
  // One frame: low and high are that frame.
  t = epdThresholdOf({77}, 10);
  EXPECT_EQ(t.low, 77);
  EXPECT_EQ(t.high, 77);
  EXPECT_EQ(t.threshold, 77);
  // 47 frames: k = 1.47 rounds to 1; 48 frames: 1.5 rounds to 2.
  std::vector<int> v47(47), v48(48);
  std::iota(v47.begin(), v47.end(), 0);
  std::iota(v48.begin(), v48.end(), 0);
  EXPECT_EQ(epdThresholdOf(v47, 2).low, 0);
  EXPECT_EQ(epdThresholdOf(v48, 2).low, 1);
  EXPECT_EQ(epdThresholdOf(v48, 2).high, 46);
  // For 0..47 with k = 2: low 1, high 46, threshold 1 + 45 / 2 = 23.
  EXPECT_EQ(epdThresholdOf(v48, 2).threshold, 1 + 45 / 2);
}

TEST(Epd, SegmentRules) {
  struct Case {
    const char* what;
    std::vector<int> amplitudes;
    std::string segments;
  };
  std::vector<int> hundred(100);
  std::iota(hundred.begin(), hundred.end(), 1);
  // One 256-sample frame at 16000 Hz is 16 ms. minSegDuration 0.05 s is 3.125 frames, so a 3-frame
  // run is dropped and a 4-frame run kept. minLastSegDuration 0.1 s is 6.25 frames, so a 7-frame
  // last run (80-86) is kept however far it lies.
  const Case cases[] = {
      {"one frame", {1000}, ""},
      {"all zeros", std::vector<int>(50, 0), ""},
      // Values 1..100: low 3, high 98, threshold 12.5 of an amplitude step: 13 and up count.
      {"100 frames", hundred, "12-99"},
      {"3 frames fall", loudRuns(120, {{10, 12}, {50, 69}}), "50-69"},
      {"4 frames stay", loudRuns(120, {{10, 13}, {50, 69}}), "10-13 50-69"},
      {"far short last", loudRuns(250, {{10, 30}, {80, 83}}), "10-30"},
      {"near short last", loudRuns(250, {{10, 30}, {60, 63}}), "10-30 60-63"},
      // The largest gap that keeps a short last segment is 44 frames, and 6 frames are short.
      {"short last at the gap limit", loudRuns(250, {{10, 30}, {74, 77}}), "10-30 74-77"},
      {"short last one past the gap limit", loudRuns(250, {{10, 30}, {75, 78}}), "10-30"},
      {"far last at the duration limit", loudRuns(250, {{10, 30}, {80, 85}}), "10-30"},
      {"trailing after a drop", loudRuns(250, {{10, 30}, {80, 83}, {200, 202}}), "10-30"},
      {"far long last", loudRuns(250, {{10, 30}, {80, 86}}), "10-30 80-86"},
  };
  epdParam prm = defaults16k();
  for (Detector detector : kDetectors) {
    for (const auto& c : cases) EXPECT_EQ(detect(detector, framesOf(c.amplitudes), prm), c.segments) << c.what;
  }
}

TEST(Epd, ValueEqualToTheThresholdIsNotSpeech) {
  // low 0, high 256 * 100 (hod detector: 2144 * 100): the threshold is the value of amplitude 10.
  std::vector<int> amplitudes(120, 0);
  for (int i = 0; i < 10; ++i) amplitudes[100 + i] = 100;
  for (int i = 20; i < 30; ++i) amplitudes[i] = 10;
  for (int i = 50; i < 60; ++i) amplitudes[i] = 11;
  epdParam prm = defaults16k();
  // Most frames are 0, so low is 0 and the threshold is 25600 / 10 = 2560, the volume of amplitude
  // 10. Frames 20-29 equal it and are not speech, while frames 50-59 at amplitude 11 exceed it.
  // The hod detector works the same way with 21440.
  for (Detector detector : kDetectors) EXPECT_EQ(detect(detector, framesOf(amplitudes), prm), "50-59 100-109");
}

TEST(Epd, NoWholeFrameGivesNoSegment) {
  // 255 samples are one short of a 256-sample frame.
  std::vector<int> wave(255, 1000);
  epdParam prm = defaults16k();
  prm.hodOrder = 9;  // never examined without a frame
  for (Detector detector : kDetectors) {
    EXPECT_TRUE(detector(wave.data(), 255, 16000, prm).empty());
    EXPECT_TRUE(detector(nullptr, 0, 16000, prm).empty());
  }
  // An overlap equal to the frame size leaves no hop, which gives a frame count of 0, so there is
  // no segment.
  prm.overlap = prm.frameSize;
  EXPECT_TRUE(epdByVol(wave.data(), 255, 16000, prm).empty());
}

TEST(EpdDeathTest, UnsupportedHodOrderEndsTheProcess) {
  // The threadsafe style makes the death-test child re-run the test binary rather than fork the
  // current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<int> wave = framesOf(std::vector<int>(20, 100));
  epdParam prm = defaults16k();
  prm.hodOrder = 9;
  EXPECT_EXIT(epdByVolHod(wave.data(), static_cast<int>(wave.size()), 16000, prm), testing::ExitedWithCode(1), "");
}

// espeak-ng speech through sox to 16 kHz: the thresholds and the segments against the numpy
// model, and the detected span against the known speech.
TEST(Epd, SpeechMatchesNumpyModel) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  SpeechRecording rec = makeSpeechRecording(dir.path());
  std::vector<int> wave = soxSamples(rec.path, 16000);
  std::string in = dir.file("speech.i32");
  writeInt32File(in, wave);
  ProcessResult r = runPythonScript("tests/audio/epdOracle.py", {in});
  ASSERT_EQ(r.status, 0) << r.err;

  epdParam prm = defaults16k();
  int n = static_cast<int>(wave.size());
  // Method-1 volumes are recomputed here to rebuild the first oracle line, "vol low high threshold
  // segments", from the same threshold epdByVol is expected to reach.
  int frameNum = sampleNum2frameNum(n, 256, 0);
  std::vector<int> volume(frameNum);
  frame2volume(wave.data(), n, 256, 0, volume.data(), 1);
  epdThreshold t = epdThresholdOf(volume, prm.volRatio);
  std::vector<segment> byVol = epdByVol(wave.data(), n, 16000, prm);
  std::vector<segment> byVolHod = epdByVolHod(wave.data(), n, 16000, prm);
  std::string vol = "vol " + std::to_string(t.low) + " " + std::to_string(t.high) + " " +
                    std::to_string(t.threshold) + " " + text(byVol);
  ASSERT_EQ(r.out.substr(0, r.out.find('\n')), vol);
  EXPECT_NE(r.out.find("\nvolhod "), std::string::npos);
  // The volhod part need only contain the detector's segments followed by a newline, not match a
  // whole line.
  std::string volHodSegments = r.out.substr(r.out.find("\nvolhod ") + 1);
  EXPECT_NE(volHodSegments.find(text(byVolHod) + "\n"), std::string::npos) << volHodSegments;

  ASSERT_FALSE(byVolHod.empty());
  // The first and last segment frames are converted to their centre samples and then to seconds,
  // each within 0.05 s of the speech the recording was built with.
  double begin = frameIndex2sampleIndex(byVolHod.front().begin, 256, 0) / 16000.0;
  double end = frameIndex2sampleIndex(byVolHod.back().end, 256, 0) / 16000.0;
  EXPECT_NEAR(begin, rec.speechBegin, 0.05);
  EXPECT_NEAR(end, rec.speechEnd, 0.05);
}

}  // namespace
