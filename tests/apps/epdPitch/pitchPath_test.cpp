/*
 * Unit tests for the pitch tracker's parts: default parameters and candidate lags, the half-frame
 * AMDF row, framing in frames2amdf, the dynamic-programming path over candidate lags, the semitone
 * conversion and segment2pitch. amdfDpPath is first checked on small hand-built rows where every
 * cost can be traced by hand. It is then checked against referenceAmdfDpPath, a literal double
 * loop, on random, tone and speech rows. Rows are stored frame after frame, rowLen values each,
 * indexed by lag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "amdf.h"
#include "amdfPath.h"
#include "amdfPathReference.h"
#include "pitchParam.h"
#include "segment2pitch.h"
#include "signalGenerators.h"
#include "speechFixture.h"
#include "testSupport.h"

using namespace epdpitch;
using namespace epdpitchtest;
using testsupport::NoiseSource;

namespace {

using ints = std::vector<int>;

// nbits picks the jump weight: 4999 at 16 bits, 19 at 8.
pitchParam params16k(int nbits = 16) {
  pitchParam prm;
  pitchParamInitDefault(prm, 16000, nbits);
  return prm;
}

// "%f" gives six decimals, the form used in pitch.txt, so pitches are compared as printed text
// rather than as doubles.
std::string printed(double value) {
  char text[64];
  snprintf(text, sizeof text, "%f", value);
  return text;
}

TEST(pitchParam, JumpWeightAndLagLimits) {
  pitchParam prm = params16k();
  EXPECT_EQ(prm.ppcIndexDiffWeight, 4999);
  EXPECT_EQ(params16k(8).ppcIndexDiffWeight, 19);
  // The catch the double product avoids: the same product in float rounds to exactly 0.5.
  const float frameRate = 16000.0f / 320.0f;
  // The frame rate is 16000 / 320 = 50. In float, 50 × 0.01f rounds to 0.5 and gives 5000. With
  // 0.01f widened to double, the product falls just below 0.5 and truncates to 4999.
  EXPECT_EQ(static_cast<int>(10000.0f * (frameRate * 0.01f)), 5000);
  EXPECT_EQ(prm.frameSize, 512);
  EXPECT_EQ(prm.overlap, 192);
  EXPECT_EQ(prm.minPitch, 35.0f);
  EXPECT_EQ(prm.maxPitch, 80.0f);
  // minPitch and maxPitch are semitones with 440 Hz at 69, as the lagSemitone outputs show.
  // Semitone 80 is about 830.6 Hz, so minLag = 16000 / 830.6 ≈ 19.26. Semitone 35 is about 61.7
  // Hz, so maxLag ≈ 259.17.
  EXPECT_EQ(prm.minLag, 19.262966f);
  EXPECT_EQ(prm.maxLag, 259.17053f);
  EXPECT_EQ(prm.amdfWeight, 1);
  // Candidates are the whole lags above minLag and below the row length: 20 to 255, 236 in all.
  ints lags = pitchCandidateLags(256, prm);
  ASSERT_EQ(lags.size(), 236u);
  EXPECT_EQ(lags.front(), 20);
  EXPECT_EQ(lags.back(), 255);
  EXPECT_TRUE(std::is_sorted(lags.begin(), lags.end()));
  // A row length of 20 leaves no lag from 20 up, so the list is empty rather than an error.
  EXPECT_EQ(pitchCandidateLags(20, prm), ints{});
  EXPECT_EQ(pitchCandidateLags(22, prm), (ints{20, 21}));
}

TEST(halfFrameAmdf, EveryLagSumsTheSameTerms) {
  // frameSize 8, n 4: row[lag] = sum over i < 4 of |f[i] - f[i + lag]|; the last sample is unused.
  ints frame = {1, 3, 0, 5, 2, 2, 7, 4};
  ints row(4, -1);
  halfFrameAmdf(frame.data(), row.data(), 4);
  EXPECT_EQ(row, (ints{0, 2 + 3 + 5 + 3, 1 + 2 + 2 + 3, 4 + 1 + 2 + 2}));
  // Changing the last sample leaves the row unchanged: the highest index read is 3 + 3 = 6.
  frame[7] = 30000;
  ints again(4);
  halfFrameAmdf(frame.data(), again.data(), 4);
  EXPECT_EQ(again, row);
}

TEST(frames2amdf, TheLivelierHalfComesFirst) {
  // A frame quiet in its first half is reversed before its row is taken.
  ints wave(512, 0);
  NoiseSource noise(5);
  for (int i = 256; i < 512; ++i) wave[i] = static_cast<int>(noise.next() % 2001) - 1000;
  ints reversed(wave.rbegin(), wave.rend()), expected(256);
  halfFrameAmdf(reversed.data(), expected.data(), 256);
  // 512 samples with overlap 192 make one frame, and its row equals halfFrameAmdf of the reversed
  // samples.
  EXPECT_EQ(frames2amdf(wave.data(), 512, 512, 192), expected);
  ints direct(256);
  halfFrameAmdf(wave.data(), direct.data(), 256);
  // The unreversed row differs, so the match above is not trivial.
  EXPECT_NE(direct, expected);
  // Each further frame needs 320 more samples: 831 still gives one frame of 256 values, and 832
  // gives two.
  wave.resize(832);
  EXPECT_EQ(frames2amdf(wave.data(), 831, 512, 192).size(), 256u);
  EXPECT_EQ(frames2amdf(wave.data(), 832, 512, 192).size(), 512u);
}

// Two frames whose candidate lags are all below 110: frame 0 values, then frame 1 values.
ints twoFrameRows(const ints& lags, const ints& first, const ints& second, int rowLen) {
  // Lags that are not candidates keep a large filler value; only candidate entries are set in each
  // frame.
  ints rows(2 * rowLen, 999999999);
  for (size_t k = 0; k < lags.size(); ++k) {
    rows[lags[k]] = first[k];
    rows[rowLen + lags[k]] = second[k];
  }
  return rows;
}

amdfPath pathOf(const ints& rows, int rowLen, const ints& lags, const pitchParam& prm) {
  amdfPath path;
  // The frame count is the buffer length divided by rowLen.
  amdfDpPath(rows.data(), rowLen, static_cast<int>(rows.size()) / rowLen, lags, prm, path);
  return path;
}

TEST(amdfDpPath, JumpsCostTheWeightTimesTheirSquare) {
  const pitchParam prm = params16k();
  for (int jump : {1, 10}) {
    SCOPED_TRACE(jump);
    const ints lags = {100, 100 + jump};
    // Frame 0 is cheapest at lag 100 and frame 1 at lag 100 + jump. Crossing costs 0 + 0 + 4999 ×
    // jump², which is far below the 1000000 of staying, so each frame takes its own minimum.
    amdfPath path = pathOf(twoFrameRows(lags, {0, 1000000}, {1000000, 0}, 128), 128, lags, prm);
    EXPECT_EQ(path.chosenLag, (ints{100, 100 + jump}));
    EXPECT_EQ(path.cumCost[1], 4999 * jump * jump);  // 4999, then 499900
    EXPECT_EQ(path.cumCost[0], 1000000);
    // back holds one entry per frame and candidate, frame by frame; frame 0 has no predecessor and
    // stores -1.
    EXPECT_EQ(path.back, (ints{-1, -1, 0, 0}));
  }
}

TEST(amdfDpPath, TiesGoToTheSmallerLag) {
  const pitchParam prm = params16k();
  // Candidate 101 of frame 1 is reached from 100 and from 102 at the same cost.
  const ints lags = {100, 101, 102};
  amdfPath path = pathOf(twoFrameRows(lags, {0, 50000, 0}, {90000, 0, 90000}, 128), 128, lags, prm);
  // Index 3 + 1 is frame 1, lag 101, since there are three candidates per frame. From lag 100 or
  // lag 102 it costs 0 + 4999, and the tie goes to candidate 0.
  EXPECT_EQ(path.back[3 + 1], 0);
  EXPECT_EQ(path.chosenLag, (ints{100, 101}));
  // Equal costs at the end: the first candidate ends the path.
  const ints far = {60, 120};
  // A jump of 60 costs 4999 × 3600 = 17996400, so each frame-1 candidate stays where it was and
  // both end at 0 + 5.
  path = pathOf(twoFrameRows(far, {0, 0}, {5, 5}, 128), 128, far, prm);
  EXPECT_EQ(path.cumCost, (std::vector<int64_t>{5, 5}));
  EXPECT_EQ(path.chosenLag, (ints{60, 60}));
  EXPECT_EQ(path.back, (ints{-1, -1, 0, 1}));
}

TEST(amdfDpPath, CostsBeyondThirtyTwoBits) {
  const pitchParam prm = params16k();
  // Staying at 100 costs 4.1e9, which wraps to a negative 32-bit value and would win there.
  const ints lags = {100, 101};
  amdfPath path = pathOf(twoFrameRows(lags, {2000000000, 2100000000}, {2100000000, 0}, 128), 128, lags, prm);
  // The cheapest way into lag 101 is 2000000000 + 4999 from lag 100, below the 2100000000 of
  // staying at 101.
  EXPECT_EQ(path.cumCost, (std::vector<int64_t>{4100000000LL, 2000004999LL}));
  EXPECT_EQ(path.chosenLag, (ints{100, 101}));
}

TEST(amdfDpPath, SingleFrameTakesItsSmallestValue) {
  const ints lags = {20, 21, 22};
  ints rows(32, 0);
  rows[20] = 7;
  rows[21] = 3;
  rows[22] = 3;
  amdfPath path = pathOf(rows, 32, lags, params16k());
  // Lags 21 and 22 tie at 3, and the earlier candidate wins.
  EXPECT_EQ(path.chosenLag, ints{21});
  EXPECT_EQ(path.back, (ints{-1, -1, -1}));
}

// Back pointers are compared from frame 1 on, since frame 0 has none. cumCost is compared against
// the last frame only, because it holds one cost per candidate for that frame.
void expectSameAsLiteral(const ints& rows, int rowLen, const ints& lags, const pitchParam& prm) {
  amdfPath path = pathOf(rows, rowLen, lags, prm);
  std::vector<amdfFrame> frames = framesOfRows(rows, rowLen, lags);
  referenceAmdfDpPath(frames, prm);
  for (size_t t = 0; t < frames.size(); ++t) ASSERT_EQ(path.chosenLag[t], frames[t].chosenLag) << "frame " << t;
  for (size_t t = 1; t < frames.size(); ++t) {
    for (size_t k = 0; k < lags.size(); ++k) {
      ASSERT_EQ(path.back[t * lags.size() + k], frames[t].candidates[k].back) << t << ", " << k;
    }
  }
  for (size_t k = 0; k < lags.size(); ++k) ASSERT_EQ(path.cumCost[k], frames.back().candidates[k].cumCost);
}

TEST(amdfDpPath, SameAsTheLiteralDoubleLoopOnRandomCandidates) {
  NoiseSource noise(11);
  // Weights range from zero, where jumps are free, to 100000, where jumps rarely pay.
  const int weights[] = {0, 1, 19, 4999, 100000};
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    const int rowLen = 300;
    ints lags;
    // A density of d keeps about one lag in d. An empty draw gets one random lag, so every round
    // has a candidate.
    const int density = 1 + static_cast<int>(noise.next() % 20);
    for (int lag = 1; lag < rowLen; ++lag) {
      if (noise.next() % density == 0) lags.push_back(lag);
    }
    if (lags.empty()) lags.push_back(1 + static_cast<int>(noise.next() % (rowLen - 1)));
    // Narrow value ranges make ties common; wide ones make long jumps.
    const int range = round % 3 == 0 ? 4 : round % 3 == 1 ? 20000 : 2000000000;
    pitchParam prm = params16k();
    prm.ppcIndexDiffWeight = weights[noise.next() % 5];
    prm.amdfWeight = 1 + static_cast<int>(noise.next() % 2);
    // From 1 to 30 frames of 300 values.
    ints rows(rowLen * (1 + noise.next() % 30));
    // Values near 2e9 also push sums past 32 bits, which the 64-bit costs must hold.
    for (int& v : rows) v = static_cast<int>(noise.next() % range);
    expectSameAsLiteral(rows, rowLen, lags, prm);
  }
}

TEST(amdfDpPath, SameAsTheLiteralDoubleLoopOnToneRows) {
  // Rows of a sawtooth gliding through the candidates: deep valleys, small jumps.
  ints wave;
  double phase = 0;
  for (int i = 0; i < 16000; ++i) {
    // The frequency glides from 100 to 400 Hz over one second, so the true lag runs from 160 down
    // to 40. phase counts cycles.
    phase += (100.0 + 300.0 * i / 16000) / 16000;
    wave.push_back(static_cast<int>(20000 * (phase - static_cast<int>(phase)) - 10000));
  }
  const pitchParam prm = params16k();
  ints rows = frames2amdf(wave.data(), static_cast<int>(wave.size()), 512, 192);
  // A row length of 256 is half the 512-sample frame, as frames2amdf produces.
  expectSameAsLiteral(rows, 256, pitchCandidateLags(256, prm), prm);
}

TEST(amdfDpPath, SameAsTheLiteralDoubleLoopOnSpeechRows) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("espeak-ng");
  const ints wave = testsupport::noisySpeech(16000);
  ints rows = frames2amdf(wave.data(), static_cast<int>(wave.size()), 512, 192);
  ASSERT_GT(rows.size(), 256u * 50);
  for (int nbits : {16, 8}) {
    SCOPED_TRACE(nbits);
    const pitchParam prm = params16k(nbits);
    // The same rows are checked under both the 16-bit weight 4999 and the 8-bit weight 19.
    expectSameAsLiteral(rows, 256, pitchCandidateLags(256, prm), prm);
  }
}

TEST(lagSemitone, PrintedAsThePitchFile) {
  // Lag 160 at 16000 Hz is 100 Hz, and 69 + 12 × log2(100 / 440) ≈ 43.35. Halving the lag adds 12,
  // so lag 80 gives 55.35 and lag 20 gives 79.35.
  EXPECT_EQ(printed(lagSemitone(16000, 160)), "43.349958");
  EXPECT_EQ(printed(lagSemitone(16000, 20)), "79.349958");
  EXPECT_EQ(printed(lagSemitone(16000, 255)), "35.280854");
  EXPECT_EQ(printed(lagSemitone(16000, 80)), "55.349958");
  EXPECT_EQ(printed(lagSemitone(16000, 64)), "59.213095");
}

TEST(segment2pitch, OneFrameKeepsItsPitch) {
  const pitchParam prm = params16k();
  ints wave = testsupport::tone(250, 16000, 832, 8000);
  std::vector<double> pitch = {-1, -1};
  // 831 samples, one frame, leave both outputs at -1. 832 samples, two frames, set both to the
  // value of lag 64.
  segment2pitch(wave.data(), 831, prm, pitch.data());
  EXPECT_EQ(pitch, (std::vector<double>{-1, -1}));
  segment2pitch(wave.data(), 832, prm, pitch.data());
  EXPECT_EQ(printed(pitch[0]), "59.213095");
  EXPECT_EQ(printed(pitch[1]), "59.213095");
}

TEST(segment2pitch, PulseTrainOfPeriod64) {
  ints wave(16000, 0);
  // A pulse every 64 samples has period 64, so each of the (16000 - 192) / 320 = 49 frames gets
  // the lag-64 semitone.
  for (size_t i = 0; i < wave.size(); i += 64) wave[i] = 12000;
  std::vector<double> pitch(49, -1);
  segment2pitch(wave.data(), 16000, params16k(), pitch.data());
  for (double p : pitch) EXPECT_EQ(printed(p), "59.213095");
}

}  // namespace
