/*
 * Checks specSubtraction on integer sample vectors. The tests cover output lengths from its
 * framing, the power-of-two frame requirement and silence. They also cover the windowed
 * overlap-add seen when the noise estimate is zero, removal of a steady tone, and agreement with a
 * numpy model on noisy speech.
 */
#include "specSubtraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "fatalMessage.h"
#include "sampleFiles.h"
#include "signalGenerators.h"
#include "speechFixtures.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Root mean square of x over [from, to); needs to > from.
double rms(const std::vector<int>& x, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(SpecSubtraction, OutputLengths) {
  struct Case {
    int count, rate, outCount;
  };
  // At 16000 Hz, frames are 512 samples with a hop of 205, and the output spans whole frames only.
  // (48000 - 512) / 205 rounds down to 231, so 232 frames give 231 * 205 + 512 = 47867. Inputs
  // shorter than one frame come back unchanged.
  const Case cases[] = {
      {48000, 16000, 47867},  // 232 frames of hop 205 after an overlap of 307
      {3997, 16000, 3997},    // exactly the 18 noise frames
      {3000, 16000, 2972},    // fewer frames than noise frames
      {600, 16000, 512},      // one frame
      {512, 16000, 512},
      {511, 16000, 511},      // no whole frame: unchanged
      {100, 16000, 100},
      {0, 16000, 0},
      {8000, 8000, 7981},     // 256-point frames, hop 103
  };
  for (const auto& c : cases) {
    std::vector<int> x = gaussianNoise(c.count, 1000, static_cast<uint64_t>(c.count));
    std::vector<int> y = specSubtraction(x, c.rate);
    EXPECT_EQ(y.size(), static_cast<size_t>(c.outCount)) << c.count << " samples at " << c.rate;
    if (c.count < 512 && c.rate == 16000) {
      EXPECT_EQ(y, x);
    }
  }
}

TEST(SpecSubtraction, FrameLengthMustBeAPowerOfTwo) {
  std::vector<int> x(48000, 1);
  // The frame length is rate * 0.032 truncated: 1411 at 44100 Hz, 705 at 22050 Hz and 0 at 0 Hz.
  for (int rate : {44100, 22050, 0}) {
    std::string expected = "Spectral subtraction needs a power-of-two frame length (sample rate " +
                           std::to_string(rate) + " gives " + std::to_string(static_cast<int>(rate * 0.032)) + ")";
    EXPECT_EQ(fatalMessage([&] { specSubtraction(x, rate); }), expected);
  }
  // Refused also when there is no whole frame to work on.
  EXPECT_NE(fatalMessage([] { specSubtraction({}, 44100); }), "");
}

TEST(SpecSubtraction, SilenceStaysSilent) {
  std::vector<int> y = specSubtraction(std::vector<int>(16000, 0), 16000);
  EXPECT_EQ(y, std::vector<int>(y.size(), 0));
}

// With a silent first quarter second the noise estimate is 0: every frame comes back windowed,
// and the overlap-add sums the windowed frames.
TEST(SpecSubtraction, SilentStartOnlyWeighsByTheWindow) {
  // The first 4000 samples are silent, and the 18 noise frames end at 3997, so the noise estimate
  // comes from silence alone.
  std::vector<int> x(16000, 0);
  std::vector<int> t = tone(300, 16000, 12000, 8000);
  std::copy(t.begin(), t.end(), x.begin() + 4000);
  std::vector<int> y = specSubtraction(x, 16000);
  std::vector<double> expected(y.size(), 0);
  for (size_t j = 0; j * 205 + 512 <= x.size(); ++j) {
    for (int i = 0; i < 512; ++i) {
      // Hamming window over 512 points, computed in float; the tolerance of 2 allows for rounding.
      float w = static_cast<float>(0.54 - 0.46 * std::cos(2 * M_PI * i / 511));
      expected[j * 205 + i] += static_cast<float>(x[j * 205 + i]) * w;
    }
  }
  for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], expected[i], 2.0) << i;
}

TEST(SpecSubtraction, SteadyToneIsRemoved) {
  std::vector<int> x = tone(1000, 16000, 32000, 10000);
  std::vector<int> y = specSubtraction(x, 16000);
  // Measured after the first quarter second, the tone must fall below 1% of its input RMS, at
  // least 40 dB down.
  double ratio = rms(y, 4000, y.size()) / rms(x, 4000, x.size());
  EXPECT_LT(ratio, 0.01);
}

// espeak-ng speech with seeded noise against the double-precision numpy model.
TEST(SpecSubtraction, SpeechInNoiseMatchesNumpyModel) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  std::vector<int> x = soxSamples(makeSpeechRecording(dir.path()).path, 16000);
  std::vector<int> noise = gaussianNoise(static_cast<int>(x.size()), 400, 21);
  for (size_t i = 0; i < x.size(); ++i) x[i] += noise[i];
  std::string in = dir.file("in.i32"), out = dir.file("out.i32");
  writeInt32File(in, x);
  ProcessResult r = runPythonScript("tests/audio/fftOracle.py", {"specsub", in, "16000", out});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<int> expected = readInt32File(out);
  std::vector<int> y = specSubtraction(x, 16000);
  ASSERT_EQ(y.size(), expected.size());
  size_t differing = 0;
  int worst = 0;
  // Samples may be at most 2 apart, and at most 1% of them may differ at all.
  for (size_t i = 0; i < y.size(); ++i) {
    int d = std::abs(y[i] - expected[i]);
    worst = std::max(worst, d);
    if (d != 0) ++differing;
  }
  EXPECT_LE(worst, 2);
  EXPECT_LE(differing, y.size() / 100) << differing << " of " << y.size() << " differ";
  // Subtraction did change the recording.
  EXPECT_LT(rms(y, 0, 4000), rms(x, 0, 4000));
}

}  // namespace
