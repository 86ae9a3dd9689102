/*
 * Tests wave2pitch at 16 kHz. It covers the returned frame count, the sizes and fill values of the
 * optional clarity, pitch-function and chosen-lag outputs, the warning printed on silence, and the
 * parameter checks that end in a fatal error. It also covers cutting unvoiced ends and the edges
 * of the lag range. Some waves are made in code; others are a sawtooth between silences from sox,
 * and those tests need that tool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pitch.h"
#include "pitchFixtures.h"
#include "fatalMessage.h"
#include "frameGeometry.h"
#include "pitchTestSupport.h"
#include "semitone.h"
#include "signalGenerators.h"
#include "speechFixtures.h"
#include "testSupport.h"

using namespace pitchtest;
using testsupport::fatalMessage;
using testsupport::ScratchDir;
using testsupport::StdoutCapture;

namespace {

using floats = std::vector<float>;
using ints = std::vector<int>;

// Printed without a trailing newline; the silence test appends its own "next\n" to show this.
const char* noSegment = "Warning: Cannot find any segment after epdByVol! (line 1069 of file lib\\audio)";

// 16 kHz frames of 640 samples every 160: frames in n samples.
int framesIn(int samples) { return (samples - 480) / 160; }

// Turning both thresholds off keeps silence from printing the segment warning, as
// SilenceWithoutThresholdsStaysZero expects an empty output.
ptParam quietParam(int pfType) {
  ptParam prm = defaultParam(16000, pfType);
  prm.volThresholding = 0;
  prm.clarityThresholding = 0;
  return prm;
}

// The pitch of a lag at 16000 Hz, as the path computes it.
float pitchOfPeriod(int lag) { return static_cast<float>(12 * std::log2(16000.0 / lag / 440) + 69); }

// A sawtooth between silences, made by sox.
ints paddedTone(const ScratchDir& dir, int frequency) {
  return testsupport::soxSamples(testsupport::makeSawtoothTone(dir.path(), frequency), 16000);
}

}  // namespace

TEST(wave2pitch, SilenceGivesZerosAndTheOpenWarning) {
  ints wave(16000, 0);
  ptParam prm = defaultParam(16000, 1);
  floats pitch, clarity;
  ints chosen;
  StdoutCapture out;
  // 16000 samples give (16000 - 480) / 160 = 97 frames.
  int count = wave2pitch(wave.data(), 16000, prm, pitch, &clarity, nullptr, &chosen);
  // A marker printed after the call shows that the warning has no newline and that nothing follows
  // it.
  printf("next\n");
  fflush(stdout);
  EXPECT_EQ(out.finish(), std::string(noSegment) + "next\n");
  EXPECT_EQ(count, framesIn(16000));
  EXPECT_EQ(pitch, floats(count, 0));
  EXPECT_EQ(clarity, floats(count, 0));
  EXPECT_EQ(chosen, ints(count, -1));
}

TEST(wave2pitch, SilenceWithoutThresholdsStaysZero) {
  for (int pfType = 0; pfType <= 1; ++pfType) {
    ints wave(4000, 0);
    ptParam prm = quietParam(pfType);
    floats pitch, pf;
    StdoutCapture out;
    int count = wave2pitch(wave.data(), 4000, prm, pitch, nullptr, &pf, nullptr);
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(count, framesIn(4000));
    EXPECT_EQ(pitch, floats(count, 0));
    // The pitch-function output holds 320 values per frame, one row after another.
    EXPECT_EQ(pf, floats(count * 320, 0));
  }
}

TEST(wave2pitch, ShortWaves) {
  struct row {
    int samples, returned;
  };
  // With a frame of 640 samples, 639 samples give no frame and 640 give one: (640 - 480) / 160 =
  // 1.
  for (const row r : {row{100, 0}, row{639, 0}, row{640, 1}}) {
    SCOPED_TRACE(r.samples);
    ints wave(r.samples);
    for (int i = 0; i < r.samples; ++i) wave[i] = (i % 80) * 300 - 12000;
    ptParam prm = defaultParam(16000, 1);
    // The outputs start as three 9s, so the checks show they are replaced and resized, not
    // appended to.
    floats pitch(3, 9), clarity(3, 9), pf(3, 9);
    ints chosen(3, 9);
    StdoutCapture out;
    EXPECT_EQ(wave2pitch(wave.data(), r.samples, prm, pitch, &clarity, &pf, &chosen), r.returned);
    std::string printed = out.finish();
    EXPECT_EQ(pitch, floats(r.returned, 0));
    EXPECT_EQ(chosen, ints(r.returned, -1));
    EXPECT_EQ(pf.size(), static_cast<size_t>(r.returned * 320));
    if (r.returned == 0) {
      EXPECT_EQ(printed, "");
      EXPECT_TRUE(clarity.empty());
    }
  }
}

TEST(wave2pitch, RefusesRecordsThatBreakTheGeometry) {
  struct row {
    int pfType;
    const char* key;
    float value;
    const char* rule;  // "" where the record is taken
  };
  // The frameSize row shows the default overlap is 480, and the pfLen rows show the default
  // frameSize is 640.
  const row rows[] = {
      {1, "frameSize", 320, "overlap=480 must be below frameSize=320"},
      {1, "overlap", -1, "overlap=-1 must be at least 0"},
      {1, "pfLen", 0, "pfLen=0 must be at least 1"},
      // The AMDF divides the sum of lag frameSize by its zero terms.
      {0, "pfLen", 700, "pfLen=700 must not exceed frameSize=640"},
      // The ACF's lags past the frame are sums without terms.
      {1, "pfLen", 700, ""},
      {1, "fs", 0, "fs=0 must be positive"},
      {1, "minPitch", NAN, "minPitch=nan must be finite"},
      {1, "indexDiffWeight", INFINITY, "indexDiffWeight=inf must be finite"},
      // Kept in the record, read by no computation.
      {1, "ppcNum", -7, ""},
      {0, "pitchDiffMax", NAN, ""},
      {1, "maxMedianPitchDiff", -INFINITY, ""},
  };
  ints wave(16000, 100);
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.key << " " << r.value << " pfType " << r.pfType);
    ptParam prm = defaultParam(16000, r.pfType);
    std::string key = r.key;
    if (key == "frameSize") prm.frameSize = static_cast<int>(r.value);
    if (key == "overlap") prm.overlap = static_cast<int>(r.value);
    if (key == "pfLen") prm.pfLen = static_cast<int>(r.value);
    if (key == "fs") prm.fs = static_cast<int>(r.value);
    if (key == "minPitch") prm.minPitch = r.value;
    if (key == "indexDiffWeight") prm.indexDiffWeight = r.value;
    if (key == "ppcNum") prm.ppcNum = static_cast<int>(r.value);
    if (key == "pitchDiffMax") prm.pitchDiffMax = r.value;
    if (key == "maxMedianPitchDiff") prm.maxMedianPitchDiff = r.value;
    floats pitch;
    int count = -1;
    std::string message =
        fatalMessage([&] { count = wave2pitch(wave.data(), 16000, prm, pitch, nullptr, nullptr, nullptr); });
    // An empty rule means the record is accepted and the frame count follows its geometry.
    if (*r.rule == '\0') {
      EXPECT_EQ(message, "");
      EXPECT_EQ(count, sampleNum2frameNum(16000, prm.frameSize, prm.overlap));
    } else {
      EXPECT_EQ(withoutLineNumber(message),
                std::string("Invalid pitch parameters: ") + r.rule + " (line N of file lib\\audio)");
    }
  }
}

TEST(wave2pitch, AcfLagsPastTheFrameAreZeroAndChangeNothing) {
  // A 150 Hz tone. The second record extends the ACF 60 lags past the 640-sample frame.
  ints wave = testsupport::tone(150, 16000, 16000, 8000);
  ptParam within = defaultParam(16000, 1);
  within.pfLen = within.frameSize;
  ptParam beyond = within;
  beyond.pfLen = within.frameSize + 60;
  floats pitchWithin, pitchBeyond, clarityWithin, clarityBeyond, rowsWithin, rowsBeyond;
  std::vector<int> lagsWithin, lagsBeyond;
  int n = wave2pitch(wave.data(), 16000, within, pitchWithin, &clarityWithin, &rowsWithin, &lagsWithin);
  ASSERT_EQ(wave2pitch(wave.data(), 16000, beyond, pitchBeyond, &clarityBeyond, &rowsBeyond, &lagsBeyond), n);
  EXPECT_EQ(pitchBeyond, pitchWithin);
  EXPECT_EQ(clarityBeyond, clarityWithin);
  EXPECT_EQ(lagsBeyond, lagsWithin);
  EXPECT_NEAR(pitchWithin[n / 2], freq2semitone(150), 0.1);
  for (int t = 0; t < n; ++t) {
    for (int lag = 0; lag < beyond.pfLen; ++lag) {
      // Rows are laid out frame by frame with pfLen values each. Lags from 640 onward have no
      // terms and must read 0.
      float expected = lag < within.pfLen ? rowsWithin[static_cast<size_t>(t) * within.pfLen + lag] : 0.0f;
      ASSERT_EQ(rowsBeyond[static_cast<size_t>(t) * beyond.pfLen + lag], expected) << t << " " << lag;
    }
  }
}

TEST(wave2pitch, OptionalOutputsLeaveThePitchAlone) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  ints wave = paddedTone(dir, 200);
  const int n = static_cast<int>(wave.size());
  // sox dithers its silence; true zeros leave the AMDF rows without a valley.
  std::fill(wave.begin(), wave.begin() + 4800, 0);
  std::fill(wave.end() - 4800, wave.end(), 0);
  for (int pfType = 0; pfType <= 1; ++pfType) {
    SCOPED_TRACE(pfType);
    ptParam prm = defaultParam(16000, pfType);
    floats bare;
    int count = wave2pitch(wave.data(), n, prm, bare, nullptr, nullptr, nullptr);
    ASSERT_EQ(count, framesIn(n));
    floats pitch, clarity, pf;
    ints chosen;
    // Asking for every optional output must not change the pitch from the bare call.
    EXPECT_EQ(wave2pitch(wave.data(), n, prm, pitch, &clarity, &pf, &chosen), count);
    EXPECT_EQ(pitch, bare);
    EXPECT_EQ(clarity.size(), static_cast<size_t>(count));
    EXPECT_EQ(pf.size(), static_cast<size_t>(count) * 320);
    EXPECT_EQ(chosen.size(), static_cast<size_t>(count));
    // The tone sits in the middle; pitch there is the tone's.
    EXPECT_EQ(bare[count / 2], pitchOfPeriod(80));
    if (pfType == 0) {
      // The AMDF's lag-0 value is 0: clarity is 0 everywhere and removes nothing.
      EXPECT_EQ(clarity, floats(count, 0));
      // Silent frames have no valley, so no candidate: no path passes them.
      EXPECT_EQ(chosen[0], -1);
      EXPECT_EQ(chosen[count - 1], -1);
    }
  }
}

TEST(wave2pitch, CutLeadingAndTrailingUnvoicedFrames) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  ints wave = paddedTone(dir, 200);
  const int n = static_cast<int>(wave.size());
  ptParam prm = defaultParam(16000, 1);
  floats full;
  ASSERT_EQ(wave2pitch(wave.data(), n, prm, full, nullptr, nullptr, nullptr), framesIn(n));
  size_t first = 0, last = full.size();
  while (first < full.size() && full[first] == 0) ++first;
  while (last > first && full[last - 1] == 0) --last;
  ASSERT_GT(first, 0u);
  ASSERT_LT(last, full.size());

  // With the flag set, the voiced run from first to last moves to the front and its length is
  // returned. Past the run, the vector keeps the uncut values at the same positions and its full
  // length.
  prm.cutLeadingTrailingZero = 1;
  floats cut;
  ASSERT_EQ(wave2pitch(wave.data(), n, prm, cut, nullptr, nullptr, nullptr), static_cast<int>(last - first));
  ASSERT_EQ(cut.size(), full.size());
  EXPECT_EQ(floats(cut.begin(), cut.begin() + (last - first)), floats(full.begin() + first, full.begin() + last));
  EXPECT_EQ(floats(cut.begin() + (last - first), cut.end()), floats(full.begin() + (last - first), full.end()));
}

// minPitch 30 at 16000 Hz puts the largest lag at 346, which a pitch function of 400 lags holds:
// a sawtooth of exactly that period has its AMDF zero there, and is tracked at it.
TEST(wave2pitch, PeriodAtTheLargestLagOfTheRange) {
  // The lag of semitone 30 is 16000 / (440 x 2^((30 - 69) / 12)), about 345.9. The assertion shows
  // the record holds 346. The ramp (i % 346) x 60 - 10380 runs from -10380 to 10320.
  const int period = 346;
  ints wave(16000);
  for (int i = 0; i < 16000; ++i) wave[i] = (i % period) * 60 - 10380;
  ptParam prm = quietParam(0);
  prm.pfLen = 400;
  floats pitch;
  ints chosen;
  const int count = wave2pitch(wave.data(), 16000, prm, pitch, nullptr, nullptr, &chosen);
  // wave2pitch writes minLag and maxLag back into the record it is given, which is why they are
  // read after the call.
  ASSERT_EQ(prm.maxLag, period);
  EXPECT_EQ(chosen, ints(count, period));
  EXPECT_EQ(pitch, floats(count, pitchOfPeriod(period)));
}

TEST(wave2pitch, HighestPitchAboveTheSampleRateKeepsLagOne) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  ints wave = paddedTone(dir, 200);
  ptParam prm = quietParam(1);
  // Semitone 150 is far above 16000 Hz, so its lag would be below 1. The record must still hold
  // minLag 1, and every pitch must be finite.
  prm.maxPitch = 150;
  prm.dpUseLocalOptim = 1;
  floats pitch;
  wave2pitch(wave.data(), static_cast<int>(wave.size()), prm, pitch, nullptr, nullptr, nullptr);
  EXPECT_EQ(prm.minLag, 1);
  EXPECT_EQ(prm.maxLag, 319);
  for (float p : pitch) ASSERT_TRUE(std::isfinite(p));
}
