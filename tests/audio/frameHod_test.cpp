/*
 * Tests frame2hod, which writes one value per whole frame: the hand cases show it to be the sum of
 * absolute order-th differences inside the frame, clamped to INT32_MAX. Orders 1 to 5 are
 * accepted. Other orders end the process with a message on standard output, unless there is no
 * whole frame, in which case nothing is printed or written. Random noise is checked against a
 * numpy model for several frame geometries.
 */
#include "frameHod.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>
#include <vector>

#include "frameGeometry.h"
#include "sampleFiles.h"
#include "signalGenerators.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

TEST(FrameHod, SmallFramesByHand) {
  struct Case {
    std::vector<int> wave;
    int frameSize, overlap, order;
    std::vector<int> hod;
  };
  const Case cases[] = {
      {{0, 1, 3, 6}, 4, 0, 1, {6}},
      {{0, 1, 3, 6}, 4, 0, 2, {2}},
      {{0, 1, 3, 6}, 4, 0, 3, {0}},
      {{0, 1, 3, 6}, 4, 0, 4, {0}},  // no start position: the order fills the frame
      {{5, -5, 5, -5, 5, -5}, 6, 0, 4, {2 * 80}},
      {{5, -5, 5, -5, 5, -5, 5}, 6, 0, 5, {160}},
      {{1, 2, 4, 8, 16, 32}, 3, 1, 1, {3, 12}},  // frames 0-2 and 2-4
  };
  for (const auto& c : cases) {
    int n = sampleNum2frameNum(static_cast<int>(c.wave.size()), c.frameSize, c.overlap);
    std::vector<int> hod(n);
    frame2hod(c.wave.data(), static_cast<int>(c.wave.size()), c.frameSize, c.overlap, hod.data(), c.order);
    EXPECT_EQ(hod, c.hod) << "order " << c.order;
  }
}

TEST(FrameHod, FullScaleSaturates) {
  // At full scale the differences exceed int, and the result is clamped to INT32_MAX.
  std::vector<int> wave = alternatingFrames({INT_MAX}, 64);
  int hod = 0;
  frame2hod(wave.data(), 64, 64, 0, &hod, 5);
  EXPECT_EQ(hod, INT32_MAX);
}

TEST(FrameHodDeathTest, UnknownOrderEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<int> wave(512, 3);
  int hod[2];
  // 6 is one past the highest supported order and 0 is below the lowest.
  for (int order : {6, 0}) {
    // The message goes to standard output; the child sends it where the death test reads.
    EXPECT_EXIT(
        {
          fflush(stdout);
          dup2(2, 1);
          frame2hod(wave.data(), 512, 256, 0, hod, order);
        },
        testing::ExitedWithCode(1), "^Unsupported order!\n$");
  }
}

// With no whole frame, even an unknown order returns quietly and leaves the output untouched.
TEST(FrameHod, UnknownOrderWithoutWholeFrameReturns) {
  std::vector<int> wave(255, 3);
  int hod = -9;
  StdoutCapture out;
  frame2hod(wave.data(), 255, 256, 0, &hod, 6);
  frame2hod(wave.data(), 0, 256, 0, &hod, 9);
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(hod, -9);
}

TEST(FrameHod, MatchesNumpyModel) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  std::vector<int> wave = gaussianNoise(3000, 8000, 5);
  std::string in = dir.file("wave.i32"), out = dir.file("hod");
  writeInt32File(in, wave);
  // 11/4 gives an odd frame size and a hop of 7.
  const int geometries[][2] = {{256, 0}, {320, 160}, {11, 4}};
  for (const auto& g : geometries) {
    ProcessResult r = runPythonScript("tests/audio/frameOracle.py",
                                      {"hod", in, std::to_string(g[0]), std::to_string(g[1]), out});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int order = 1; order <= 5; ++order) {
      std::vector<int> hod(sampleNum2frameNum(3000, g[0], g[1]));
      frame2hod(wave.data(), 3000, g[0], g[1], hod.data(), order);
      // The script writes one file per order for each geometry.
      EXPECT_EQ(hod, readInt32File(out + "." + std::to_string(order) + ".i32"))
          << g[0] << "/" << g[1] << " order " << order;
    }
  }
}

}  // namespace
