/*
 * Tests frame2volume, which writes per-frame volumes into int or float arrays using one of three
 * methods. By the hand cases, method 1 is the sum of absolute deviations from the frame median and
 * method 2 the sum of squared deviations from the mean, both centres truncated toward zero. Method
 * 3 is the natural log of the method-2 sum, with a floor value when that sum is zero. Int results
 * clamp to INT32_MAX, and an unknown method is fatal before any frame. Method 1 is checked against
 * fully sorted frames for many spreads of values, and all methods against a numpy model.
 */
#include "frameVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <cmath>
#include <vector>

#include "fatalMessage.h"
#include "frameGeometry.h"
#include "sampleFiles.h"
#include "signalGenerators.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// One case checks a single method with both int and float outputs.
struct VolumeCase {
  std::vector<int> wave;
  int frameSize, overlap, method;
  std::vector<int> intVolumes;
  std::vector<float> floatVolumes;
};

TEST(FrameVolume, SmallFramesByHand) {
  const float ln6 = static_cast<float>(std::log(6.0));
  // {1, 2, 3, 4} with method 2: the mean 2.5 truncates to 2, giving 1 + 0 + 1 + 4 = 6. Method 3 is
  // then ln 6, which is 1 in int form. A constant frame has a zero sum, so method 3 gives
  // INT32_MIN or -1e10f.
  const VolumeCase cases[] = {
      {{1, 2, 3, 4}, 4, 0, 1, {4}, {4}},
      {{-3, 0}, 2, 0, 1, {3}, {3}},  // median -1: truncated toward zero
      {{5, 1, 9}, 3, 0, 1, {8}, {8}},
      {{1, 2, 3, 4}, 4, 0, 2, {6}, {6}},
      {{1, 2, 3, 4}, 4, 0, 3, {1}, {ln6}},
      {{7, 7, 7, 7}, 4, 0, 2, {0}, {0}},
      {{7, 7, 7, 7}, 4, 0, 3, {INT32_MIN}, {-1e10f}},
      {{-7, -2, -3}, 3, 0, 2, {14}, {14}},  // mean -4
      // Overlapping frames 0-3, 2-5, 4-7; the tail 8 belongs to no frame.
      {{0, 10, 0, 10, 0, 30, 0, 30, 99}, 4, 2, 1, {20, 40, 60}, {20, 40, 60}},
      {{0, 10, 0, 10, 0, 30, 0, 30, 99}, 4, 2, 2, {100, 600, 900}, {100, 600, 900}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << ", first sample " << c.wave[0]);
    std::vector<int> before = c.wave;
    int n = sampleNum2frameNum(static_cast<int>(c.wave.size()), c.frameSize, c.overlap);
    std::vector<int> iv(n);
    std::vector<float> fv(n);
    // The same call with an int or a float array selects the output form.
    frame2volume(c.wave.data(), static_cast<int>(c.wave.size()), c.frameSize, c.overlap, iv.data(), c.method);
    frame2volume(c.wave.data(), static_cast<int>(c.wave.size()), c.frameSize, c.overlap, fv.data(), c.method);
    EXPECT_EQ(iv, c.intVolumes);
    EXPECT_EQ(fv, c.floatVolumes);
    EXPECT_EQ(c.wave, before);  // the median is selected on a copy
  }
}

TEST(FrameVolume, NoWholeFrameWritesNothing) {
  // 319 samples are one short of a frame. With zero length, even a null wave writes nothing.
  std::vector<int> wave(319, 5);
  for (int method = 1; method <= 3; ++method) {
    int iv[1] = {-77};
    float fv[1] = {-77};
    frame2volume(wave.data(), 319, 320, 160, iv, method);
    frame2volume(wave.data(), 0, 320, 160, fv, method);
    frame2volume(nullptr, 0, 320, 160, fv, method);
    EXPECT_EQ(iv[0], -77);
    EXPECT_EQ(fv[0], -77);
  }
}

TEST(FrameVolume, IntSumsSaturateAtFullScale) {
  // 320 * 32767 squared is about 3.4e11, above INT32_MAX, so it clamps. 320 * 1000 squared is
  // 3.2e8 and fits.
  std::vector<int> wave = alternatingFrames({32767, 1000}, 320);
  int iv[2];
  frame2volume(wave.data(), 640, 320, 0, iv, 2);
  EXPECT_EQ(iv[0], INT32_MAX);
  EXPECT_EQ(iv[1], 320 * 1000 * 1000);
  frame2volume(wave.data(), 640, 320, 0, iv, 1);
  EXPECT_EQ(iv[0], 320 * 32767);
  // The float form and the logarithm keep the true sum.
  float fv[2];
  frame2volume(wave.data(), 640, 320, 0, fv, 2);
  EXPECT_NEAR(fv[0], 320.0 * 32767 * 32767, 1e6);
  frame2volume(wave.data(), 640, 320, 0, iv, 3);
  // The int logarithm is taken from the unclamped sum and then truncated.
  EXPECT_EQ(iv[0], static_cast<int>(std::log(320.0 * 32767 * 32767)));
  // Extreme ints: every term stays exact, nothing wraps.
  std::vector<int> extreme = alternatingFrames({INT_MAX}, 4);
  extreme[1] = INT_MIN;
  frame2volume(extreme.data(), 4, 4, 0, iv, 1);
  EXPECT_EQ(iv[0], INT32_MAX);
}

// The methods 7 and 0 are rejected even with zero samples, so the method is checked before the
// frame count; the output stays untouched.
TEST(FrameVolume, UnknownMethodIsFatalBeforeAnyFrame) {
  std::vector<int> wave(640, 1);
  int iv[3] = {-1, -1, -1};
  float fv[3];
  for (int waveLen : {640, 0}) {
    EXPECT_EQ(fatalMessage([&] { frame2volume(wave.data(), waveLen, 320, 160, iv, 7); }),
              "Unknown volume method=7 (line 445 of file lib\\audio)");
  }
  EXPECT_EQ(fatalMessage([&] { frame2volume(wave.data(), 640, 320, 160, fv, 0); }),
            "Unknown volume method=0 (line 445 of file lib\\audio)");
  EXPECT_EQ(iv[0], -1);
}

// Method 1 against a median taken from a fully sorted copy of each frame, for value spreads
// from constant to the whole int range (where the selection needs more rounds). The float form
// keeps wide sums exact enough to tell medians apart.
TEST(FrameVolume, MedianMatchesSortedFrames) {
  NoiseSource noise(5);
  // Full 32-bit values, negatives included.
  auto bits32 = [&] { return static_cast<int>(static_cast<uint32_t>(noise.next())); };
  const struct {
    const char* name;
    std::function<int()> value;
  } spreads[] = {
      {"whole int range", bits32},
      {"16-bit", [&] { return static_cast<int>(noise.next() % 65536) - 32768; }},
      {"five values far from zero", [&] { return 1 << 30 | static_cast<int>(noise.next() % 5); }},
      {"extremes", [&] { return noise.next() % 2 ? INT_MAX : INT_MIN; }},
      {"constant", [] { return -9; }},
  };
  for (const auto& spread : spreads) {
    // Sizes 1 and 2 and other small odd and even sizes sit next to realistic frame lengths.
    for (int frameSize : {1, 2, 3, 4, 5, 255, 256, 320}) {
      SCOPED_TRACE(testing::Message() << spread.name << ", frame size " << frameSize);
      std::vector<int> wave(static_cast<size_t>(frameSize) * 20);
      for (int& v : wave) v = spread.value();
      std::vector<int> iv(20);
      std::vector<float> fv(20);
      frame2volume(wave.data(), static_cast<int>(wave.size()), frameSize, 0, iv.data(), 1);
      frame2volume(wave.data(), static_cast<int>(wave.size()), frameSize, 0, fv.data(), 1);
      for (int f = 0; f < 20; ++f) {
        const int* frame = wave.data() + f * frameSize;
        std::vector<int> sorted(frame, frame + frameSize);
        std::sort(sorted.begin(), sorted.end());
        int k = (frameSize - 1) / 2;
        // Even frames average the two middle values in 64 bits and truncate, so that INT_MAX plus
        // INT_MAX does not overflow.
        int64_t median = frameSize % 2 ? sorted[k] : (int64_t{sorted[k]} + sorted[k + 1]) / 2;
        uint64_t sum = 0;
        float floatSum = 0;
        for (int i = 0; i < frameSize; ++i) {
          uint64_t term = static_cast<uint64_t>(std::llabs(frame[i] - median));
          sum += term;
          // Each term is added to a float in frame order, and the result must equal the float
          // output exactly, so the order of additions matters.
          floatSum += static_cast<double>(term);
        }
        // The int form is the exact sum clamped to INT_MAX.
        EXPECT_EQ(iv[f], sum > INT_MAX ? INT_MAX : static_cast<int>(sum)) << "frame " << f;
        EXPECT_EQ(fv[f], floatSum) << "frame " << f;
      }
    }
  }
}

// Random frames of several geometries against the numpy model, in both output forms.
TEST(FrameVolume, MatchesNumpyModel) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  NoiseSource noise(11);
  std::vector<int> wave(4000);
  for (int& v : wave) v = static_cast<int>(noise.next() % 65536) - 32768;
  // A constant stretch gives zero sums.
  for (int i = 1000; i < 1700; ++i) wave[i] = 123;
  // Few distinct values: ties around the median.
  for (int i = 2000; i < 2700; ++i) wave[i] = static_cast<int>(noise.next() % 5) - 2;
  std::string in = dir.file("wave.i32");
  writeInt32File(in, wave);
  // 1/0 makes every frame a single sample, and 2/1 overlaps all but one sample.
  const int geometries[][2] = {{320, 160}, {255, 100}, {7, 3}, {256, 0}, {1, 0}, {2, 1}};
  for (const auto& g : geometries) {
    std::string out = dir.file("volume");
    ProcessResult r = runPythonScript("tests/audio/frameOracle.py",
                                      {"volume", in, std::to_string(g[0]), std::to_string(g[1]), out});
    ASSERT_EQ(r.status, 0) << r.err;
    int n = sampleNum2frameNum(4000, g[0], g[1]);
    for (int method = 1; method <= 3; ++method) {
      SCOPED_TRACE(testing::Message() << g[0] << "/" << g[1] << " method " << method);
      std::vector<int> iv(n);
      std::vector<float> fv(n);
      frame2volume(wave.data(), 4000, g[0], g[1], iv.data(), method);
      frame2volume(wave.data(), 4000, g[0], g[1], fv.data(), method);
      // The script writes a .i32 and a .f32 file for each method.
      EXPECT_EQ(iv, readInt32File(out + "." + std::to_string(method) + ".i32"));
      EXPECT_EQ(fv, readFloat32File(out + "." + std::to_string(method) + ".f32"));
    }
  }
}

}  // namespace
