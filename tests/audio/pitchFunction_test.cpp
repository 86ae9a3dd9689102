/*
 * Tests the pitch-function building blocks. These are localMinima and localMaxima, frameFlip and
 * its double-mean twin, frame2amdf and frame2acf with their four methods, and wave2pf, which cuts
 * a wave into frames and writes one row per frame. Small rows are checked by hand, and random
 * frames bit for bit against a Python oracle. Unknown methods, unknown types and lag counts that
 * do not fit the frame must end with a fatal message or a process exit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pitch.h"
#include "fatalMessage.h"
#include "pitchTestSupport.h"
#include "testSupport.h"

using namespace pitchtest;
using testsupport::fatalMessage;
using testsupport::ScratchDir;

namespace {

using ints = std::vector<int>;
using floats = std::vector<float>;

// memcpy reads the float's bits, so -0 and 0, or results one rounding step apart, count as
// different.
uint32_t bitsOf(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Float rows compared bit for bit, with the position of the first difference.
void expectSameBits(const floats& actual, const floats& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t k = 0; k < actual.size(); ++k) {
    ASSERT_EQ(bitsOf(actual[k]), bitsOf(expected[k]))
        << what << " at lag " << k << ": " << actual[k] << " vs " << expected[k];
  }
}

// The frame is taken by value because frame2acf may remove the mean from it in place.
floats amdfOf(ints frame, int pfLen, int method) {
  floats pf(pfLen);
  frame2amdf(frame.data(), static_cast<int>(frame.size()), pf.data(), pfLen, method);
  return pf;
}

floats acfOf(ints frame, int pfLen, int method, int removeMean) {
  floats pf(pfLen);
  frame2acf(frame.data(), static_cast<int>(frame.size()), pf.data(), pfLen, method, removeMean);
  return pf;
}

// Sum is 2^24 + ... so that the float and the double quotient round to different means: the
// float rule reverses this frame, the double rule keeps it.
const ints meanRuleFrame = {5321433, 5321435, 5321435, 5321435, 5321429, 5321431, 5321429, 5321432};

}  // namespace

TEST(localExtrema, PositionsOfValleysAndPeaks) {
  struct row {
    floats v;
    ints minima, maxima;
  };
  // A plateau reports its middle, taking the later of two middles: 3, 3 at positions 1..2 gives 2.
  // A plateau or slope touching either end never counts, so {5, 3, 3} has no minimum.
  const row rows[] = {
      {{5, 3, 3, 3, 6}, {2}, {}},
      {{5, 3, 6}, {1}, {}},
      {{5, 3, 3, 6}, {2}, {}},
      {{1, 2, 3}, {}, {}},
      {{3, 2, 1}, {}, {}},
      {{1, 4, 4, 2}, {}, {2}},
      {{}, {}, {}},
      {{4}, {}, {}},
      {{4, 3}, {}, {}},
      {{3, 4}, {}, {}},
      {{3, 3, 5, 1}, {}, {2}},
      {{5, 3, 3}, {}, {}},
      {{1, 3, 3}, {}, {}},
      {{5, 1, 5, 2, 2, 5, 0}, {1, 4}, {2, 5}},
      {{2, 2, 2}, {}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.v));
    // One spare slot filled with -7 lets a write past the count show up.
    ints positions(r.v.size() + 1, -7);
    int n = static_cast<int>(r.v.size());
    int count = localMinima(r.v.data(), n, positions.data());
    EXPECT_EQ(ints(positions.begin(), positions.begin() + count), r.minima);
    count = localMaxima(r.v.data(), n, positions.data());
    EXPECT_EQ(ints(positions.begin(), positions.begin() + count), r.maxima);
  }
}

TEST(frameFlip, ReversesWhenTheSecondHalfIsLivelier) {
  struct row {
    ints frame, flipped;
  };
  // The first two rows show that only the frame whose second half swings more is reversed.
  const row rows[] = {
      {{0, 0, 10, -10}, {-10, 10, 0, 0}},
      {{10, -10, 0, 0}, {10, -10, 0, 0}},
      {{1, -1, 1, -1}, {1, -1, 1, -1}},      // A = B
      {{1, -1, 6, 0, 0}, {0, 0, 6, -1, 1}},  // the middle sample counts for B
      {{7}, {7}},
      {{}, {}},
  };
  for (const row& r : rows) {
    ints frame = r.frame;
    frameFlip(frame.data(), static_cast<int>(frame.size()));
    EXPECT_EQ(frame, r.flipped) << ::testing::PrintToString(r.frame);
    frame = r.frame;
    frameFlipDoubleMean(frame.data(), static_cast<int>(frame.size()));
    // Both mean rules must agree on these small frames; only meanRuleFrame separates them.
    EXPECT_EQ(frame, r.flipped) << ::testing::PrintToString(r.frame);
  }
}

TEST(frameFlip, TheTwoMeanRulesDiffer) {
  ints single = meanRuleFrame, twice = meanRuleFrame;
  frameFlip(single.data(), 8);
  frameFlipDoubleMean(twice.data(), 8);
  EXPECT_EQ(single, ints(meanRuleFrame.rbegin(), meanRuleFrame.rend()));
  EXPECT_EQ(twice, meanRuleFrame);
}

TEST(frame2amdf, SmallRows) {
  const ints frame = {1, 2, 3, 4};
  // For {1, 2, 3, 4}, method 1 at lag 1 sums |2-1| + |3-2| + |4-3| = 3, and method 2 divides that
  // by the 3 pairs.
  EXPECT_EQ(amdfOf(frame, 2, 1), (floats{0, 3}));
  EXPECT_EQ(amdfOf(frame, 2, 2), (floats{0, 1}));
  EXPECT_EQ(amdfOf(frame, 2, 3), (floats{0, 2}));
  EXPECT_EQ(amdfOf(frame, 2, 4), (floats{0, 2}));
  // Lag 2 gives |3-1| + |4-2| = 4; lags 4 and 5 reach past the frame and stay 0.
  EXPECT_EQ(amdfOf(frame, 6, 1), (floats{0, 3, 4, 3, 0, 0}));
  // Differences of 2^31 do not fit 32 bits.
  const ints wide = {1 << 30, -(1 << 30), 1 << 30, -(1 << 30)};
  // Each of the three pairs differs by 2^31, so the sum needs more than 32 bits.
  EXPECT_EQ(amdfOf(wide, 2, 1), (floats{0, 3 * 2147483648.0f}));
}

TEST(frame2acf, SmallRowsAndTheMeanRemovedInPlace) {
  const ints frame = {1, 2, 3, 4};
  // Method 1 gives 1+4+9+16 = 30 at lag 0 and 2+6+12 = 20 at lag 1; method 2 divides by the 4 and
  // 3 products.
  EXPECT_EQ(acfOf(frame, 2, 1, 0), (floats{30, 20}));
  EXPECT_EQ(acfOf(frame, 2, 2, 0), (floats{7.5f, 20.0f / 3.0f}));
  EXPECT_EQ(acfOf(frame, 2, 3, 0), (floats{5, 8}));
  EXPECT_EQ(acfOf(frame, 2, 4, 0), (floats{5, 8}));
  // The mean 10 / 4 truncates to 2, leaving -1, 0, 1, 2: 1+0+1+4 = 6 at lag 0 and 0+0+2 = 2 at lag
  // 1.
  EXPECT_EQ(acfOf(frame, 2, 1, 1), (floats{6, 2}));

  ints shifted = {-7, 0, 3, 1};  // sum -3: the mean truncates toward zero, to 0
  floats pf(2);
  frame2acf(shifted.data(), 4, pf.data(), 2, 1, 1);
  EXPECT_EQ(shifted, (ints{-7, 0, 3, 1}));
  shifted = {-7, -2, 3, 1};  // sum -5: mean -1
  frame2acf(shifted.data(), 4, pf.data(), 2, 1, 1);
  EXPECT_EQ(shifted, (ints{-6, -1, 4, 2}));
}

TEST(pitchFunctionOracle, RandomFramesBitForBit) {
  REQUIRE_TOOL("/usr/bin/python3");
  std::mt19937 rng(12345);
  // A zeroShare of the samples are exactly offset; the rest are offset plus a uniform value in the
  // range.
  auto frameOf = [&rng](int lowest, int highest, double zeroShare, int offset) {
    std::uniform_int_distribution<int> value(lowest, highest);
    std::uniform_real_distribution<double> share(0, 1);
    ints frame(640);
    for (int& x : frame) x = share(rng) < zeroShare ? offset : offset + value(rng);
    return frame;
  };
  struct frameCase {
    const char* name;
    ints frame;
    bool acf;  // the ACF oracle needs every product below 2^53
  };
  std::vector<frameCase> frames = {
      {"full scale", frameOf(-32768, 32767, 0, 0), true},
      {"sparse", frameOf(-32768, 32767, 0.97, 0), true},
      {"dc heavy", frameOf(-300, 300, 0, 20000), true},
      {"products past 2^31", frameOf(-1000000, 1000000, 0, 0), true},
      {"wide samples", frameOf(-(1 << 26), 1 << 26, 0, 0), true},
      {"extreme samples", frameOf(-2147483647, 2147483647, 0, 0), false},
  };
  struct runCase {
    size_t frame;
    int type, method, removeMean;
  };
  std::vector<runCase> runs;
  for (size_t f = 0; f < frames.size(); ++f) {
    for (int method = 1; method <= 4; ++method) {
      runs.push_back({f, 0, method, 0});
      // The extreme frame runs only through the AMDF, which the oracle can still match exactly.
      if (!frames[f].acf) continue;
      runs.push_back({f, 1, method, 0});
      runs.push_back({f, 1, method, 1});
    }
  }
  const int pfLen = 320;
  ScratchDir dir;
  {
    std::ofstream in(dir.file("in.txt"));
    for (const runCase& r : runs) {
      in << r.type << ' ' << r.method << ' ' << pfLen << ' ' << r.removeMean;
      for (int x : frames[r.frame].frame) in << ' ' << x;
      in << '\n';
    }
  }
  auto result = testsupport::runProcess({"/usr/bin/python3", testsupport::projectRoot() + "/tests/support/pitch_oracle.py",
                                         dir.file("in.txt"), dir.file("out.txt")});
  ASSERT_EQ(result.status, 0) << result.err;
  std::ifstream out(dir.file("out.txt"));
  for (const runCase& r : runs) {
    std::string line;
    ASSERT_TRUE(std::getline(out, line));
    std::istringstream fields(line);
    floats expected;
    // The oracle writes one value per field; strtod reads them, hexadecimal floats included, and
    // they are narrowed to float.
    for (std::string hex; fields >> hex;) expected.push_back(static_cast<float>(std::strtod(hex.c_str(), nullptr)));
    const ints& frame = frames[r.frame].frame;
    floats actual = r.type == 0 ? amdfOf(frame, pfLen, r.method) : acfOf(frame, pfLen, r.method, r.removeMean);
    std::ostringstream what;
    what << frames[r.frame].name << (r.type == 0 ? " amdf" : " acf") << " method " << r.method
         << " removeMean " << r.removeMean;
    expectSameBits(actual, expected, what.str());
  }
}

TEST(frame2amdfDeathTest, UnknownMethodEndsTheProcess) {
  ints frame(8, 1);
  floats pf(20);
  // The message goes to standard output; it is routed to the checked stream.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        frame2amdf(frame.data(), 8, pf.data(), 20, 5);
      },
      ::testing::ExitedWithCode(1), "^Unknown method for frame2amdf\\(\\)!\n$");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        frame2acf(frame.data(), 8, pf.data(), 20, 0, 1);
      },
      ::testing::ExitedWithCode(1), "^Unknown method for frame2acf\\(\\)!\n$");
}

TEST(frame2amdf, PitchFunctionsRefuseLagsOutsideTheFrame) {
  struct row {
    int n, pfLen, method;
    bool refused;
  };
  // Method 1 accepts 11 lags on 10 samples, and methods 2 and 3 at most 10. Method 4 accepts 5 for
  // n = 10 and 6 for n = 11, but not 6 for n = 10.
  const row rows[] = {
      {10, 11, 1, false}, {10, 10, 2, false}, {10, 11, 2, true}, {10, 10, 3, false},
      {10, 11, 3, true},  {10, 5, 4, false},  {10, 6, 4, true},  {11, 6, 4, false},
  };
  for (const row& r : rows) {
    for (const char* function : {"frame2amdf", "frame2acf"}) {
      SCOPED_TRACE(::testing::Message() << function << " n " << r.n << " pfLen " << r.pfLen << " method " << r.method);
      ints frame(r.n, 3);
      floats pf(r.pfLen, -1);
      std::string message = fatalMessage([&] {
        if (std::string(function) == "frame2amdf") {
          frame2amdf(frame.data(), r.n, pf.data(), r.pfLen, r.method);
        } else {
          frame2acf(frame.data(), r.n, pf.data(), r.pfLen, r.method, 0);
        }
      });
      if (r.refused) {
        std::ostringstream expected;
        expected << function << ": pfLen=" << r.pfLen << " does not fit a frame of n=" << r.n
                 << " samples with method " << r.method << " (line N of file lib\\audio)";
        // withoutLineNumber normalizes the location in the message before the comparison.
        EXPECT_EQ(withoutLineNumber(message), expected.str());
      } else {
        EXPECT_EQ(message, "");
        if (r.pfLen > r.n) {
          // An accepted row longer than the frame has 0 at the first lag past it.
          EXPECT_EQ(pf[r.n], 0.0f);
        }
      }
    }
  }
}

TEST(wave2pf, RowsAreTheFramesOwnFunctions) {
  // Frames of 8 samples with a hop of 4: the second half of every frame is the livelier one.
  const ints wave = {0, 1, 0, 1, 3, -3, 3, -2, 9, -8, 7, -9, 20, -25, 30, -18};
  const int frameSize = 8, overlap = 4, pfLen = 3, frameCount = 3;
  for (int pfType = 0; pfType <= 1; ++pfType) {
    for (int method = 1; method <= 4; ++method) {
      SCOPED_TRACE(::testing::Message() << "type " << pfType << " method " << method);
      floats rows(frameCount * pfLen, -1);
      wave2pf(wave.data(), static_cast<int>(wave.size()), frameSize, overlap, pfLen, pfType, method, rows.data());
      for (int t = 0; t < frameCount; ++t) {
        // Frame t starts at 4t, since the hop is frameSize - overlap = 4; (16 - 8) / 4 + 1 = 3
        // frames.
        ints frame(wave.begin() + 4 * t, wave.begin() + 4 * t + frameSize);
        ints flipped = frame;
        frameFlip(flipped.data(), frameSize);
        // Each frame must change when flipped, or the test could not tell flipped from unflipped
        // rows apart.
        ASSERT_NE(flipped, frame);
        // Methods 1 and 2 use the frame as it is and methods 3 and 4 the flipped one; ACF rows
        // come with the mean removed.
        const ints& used = method <= 2 ? frame : flipped;
        floats expected = pfType == 0 ? amdfOf(used, pfLen, method) : acfOf(used, pfLen, method, 1);
        floats row(rows.begin() + t * pfLen, rows.begin() + (t + 1) * pfLen);
        expectSameBits(row, expected, "frame " + std::to_string(t));
      }
    }
  }
}

TEST(wave2pf, FlipsWithTheSinglePrecisionMean) {
  floats row(2);
  // One frame of 8 with no overlap and AMDF method 3 flips meanRuleFrame, which only the
  // single-precision mean does, giving {0, 13}.
  wave2pf(meanRuleFrame.data(), 8, 8, 0, 2, 0, 3, row.data());
  EXPECT_EQ(row, (floats{0, 13}));
}

TEST(wave2pf, UnknownTypeFailsAtTheFirstFrameOnly) {
  ints wave(16, 1);
  floats rows(8);
  std::string message = fatalMessage([&] { wave2pf(wave.data(), 16, 8, 4, 2, 2, 1, rows.data()); });
  EXPECT_EQ(message, "Unknown pfType=2 (line 493 of file lib\\audio)");
  // Seven samples are fewer than one frame of 8, so no frame is processed and the bad type is
  // never reported.
  message = fatalMessage([&] { wave2pf(wave.data(), 7, 8, 4, 2, 2, 1, rows.data()); });
  EXPECT_EQ(message, "");
}
