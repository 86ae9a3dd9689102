/*
 * Tests the frame-geometry helpers: the number of whole frames for a sample count, frame size and
 * overlap; the centre sample of a frame; and the frame whose centre is nearest a sample. It also
 * tests the semitone and frequency conversions in their float and double forms. The hop is the
 * frame size minus the overlap, and the worked cases below trace the results through that.
 */
#include "frameGeometry.h"

#include <gtest/gtest.h>

#include "semitone.h"

namespace {

struct GeometryCase {
  int sampleNum, frameSize, overlap, frameNum;
};

TEST(FrameGeometry, WholeFramesOnly) {
  // With hop 160, (800 - 640) / 160 + 1 = 2 and 799 gives 1. For 100 samples, (100 - 640) / 160
  // truncates to -3, plus 1 is -2. A hop of zero or less gives 0.
  const GeometryCase cases[] = {
      {640, 640, 480, 1}, {639, 640, 480, 0}, {799, 640, 480, 1}, {800, 640, 480, 2},
      {100, 640, 480, -2},  // below the overlap: callers read a count below 1 as none
      {0, 256, 0, 0},       {511, 256, 0, 1}, {512, 256, 0, 2},
      {1000, 320, 320, 0},  // no hop
      {1000, 320, 400, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sampleNum2frameNum(c.sampleNum, c.frameSize, c.overlap), c.frameNum)
        << c.sampleNum << " samples, " << c.frameSize << "/" << c.overlap;
  }
}

TEST(FrameGeometry, CentresAndTheirInverse) {
  // The centre is frameIndex * hop + frameSize / 2 - 1: frame 0 of 640/480 is 319, frame 1 is 160
  // + 319 = 479.
  EXPECT_EQ(frameIndex2sampleIndex(0, 640, 480), 319);
  EXPECT_EQ(frameIndex2sampleIndex(1, 640, 480), 479);
  EXPECT_EQ(frameIndex2sampleIndex(0, 256, 0), 127);
  EXPECT_EQ(sampleIndex2frameIndex(319, 640, 480), 0);
  EXPECT_EQ(sampleIndex2frameIndex(479, 640, 480), 1);
  EXPECT_EQ(sampleIndex2frameIndex(0, 640, 480), 0);
  // Without a hop every sample maps to frame 0.
  EXPECT_EQ(sampleIndex2frameIndex(500, 320, 320), 0);
  // Even frame sizes: every centre maps back to its frame.
  const int geometries[][2] = {{640, 480}, {320, 160}, {256, 0}, {512, 307}};
  // 512/307 has the odd hop 205, and the round trip still holds for 2000 frames.
  for (const auto& g : geometries) {
    for (int f = 0; f < 2000; ++f) {
      ASSERT_EQ(sampleIndex2frameIndex(frameIndex2sampleIndex(f, g[0], g[1]), g[0], g[1]), f)
          << g[0] << "/" << g[1];
    }
  }
}

TEST(FrameGeometry, NearestCentreRoundsHalfAwayFromZero) {
  // 320/160: centres at 159, 319, ...; sample 239 lies halfway and goes to the later frame.
  EXPECT_EQ(sampleIndex2frameIndex(238, 320, 160), 0);
  EXPECT_EQ(sampleIndex2frameIndex(239, 320, 160), 1);
}

TEST(Semitone, ConversionsBothWays) {
  // A440 is semitone 69 and each doubling adds 12. Zero and negative inputs give 0 in both
  // directions rather than going through the formula.
  EXPECT_EQ(freq2semitone(440), 69.0f);
  EXPECT_EQ(freq2semitone(880), 81.0f);
  EXPECT_EQ(freq2semitone(0), 0.0f);
  EXPECT_EQ(freq2semitone(-5), 0.0f);
  EXPECT_EQ(semitone2freq(81.0f), 880.0f);
  EXPECT_EQ(semitone2freq(69.0f), 440.0f);
  EXPECT_EQ(semitone2freq(0.0f), 0.0f);
  EXPECT_EQ(semitone2freq(-3.0f), 0.0f);
  EXPECT_FLOAT_EQ(freq2semitone(261.6256f), 60.0f);
  // The round trip from semitones to frequency and back stays within 1e-4 between 30 and 100.
  for (float s = 30; s < 100; s += 0.37f) EXPECT_NEAR(freq2semitone(semitone2freq(s)), s, 1e-4);
}

TEST(Semitone, DoubleFormKeepsDoublePrecision) {
  EXPECT_EQ(semitone2freq(81.0), 880.0);
  EXPECT_EQ(semitone2freq(0.0), 0.0);
  EXPECT_EQ(semitone2freq(-3.0), 0.0);
  // 440 * 2^(11/12) in double; the float form rounds it to 830.60938f.
  EXPECT_DOUBLE_EQ(semitone2freq(80.0), 830.6093951598903);
  EXPECT_EQ(semitone2freq(80.0f), 830.60938f);
  // The float and double overloads differ here, so a caller's argument type decides the precision.
  EXPECT_NE(static_cast<double>(semitone2freq(80.0f)), semitone2freq(80.0));
}

}  // namespace
