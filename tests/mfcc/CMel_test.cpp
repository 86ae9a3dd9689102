// Frame counts, energies, regressions and input handling of the MFCC analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "featureMatrix.h"
#include "melTestUtil.h"

using namespace testsupport;

namespace {

using analysisTest = melTest;

// Uniform integers in [-amplitude, amplitude]; a fixed seed gives the same samples on every run.
std::vector<int> noise(size_t count, int amplitude, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-amplitude, amplitude);
  std::vector<int> samples(count);
  for (int& s : samples) s = value(random);
  return samples;
}

TEST_F(analysisTest, FramesOf20msEvery10msAt16kHz) {
  const std::string defaults = config("");
  const struct {
    size_t samples;
    int frames;
  } cases[] = {{16000, 99}, {319, 0}, {320, 1}, {479, 1}, {480, 2}, {0, 0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.samples);
    melRun run = runMel(noise(row.samples, 1000), 16000, 16, defaults);
    EXPECT_EQ(run.frames, row.frames);
    // The default vector stays 39 wide even when there are no frames.
    EXPECT_EQ(run.vecSize, 39);
  }
}

TEST_F(analysisTest, AMissingConfigurationIsReportedTwiceAndTheDefaultsRun) {
  const std::string path = m_dir.file("absent.cfg");
  StdoutCapture out;
  melRun run = runMel(noise(320, 1000), 16000, 16, path);
  // Both reports are expected, each carrying the path.
  EXPECT_EQ(out.finish(), "Cannot open " + path + " (line 129, file lib\\CMel)\nCan't open config file " + path + " \n");
  EXPECT_EQ(run.frames, 1);
  EXPECT_EQ(run.vecSize, 39);
}

TEST_F(analysisTest, AnAllZeroFrameHasTheLogEnergyFloor) {
  // Frame 0 is all zeros, frame 1 half noise.
  std::vector<int> samples(480, 0);
  // The noise fills samples 320 to 479, the second half of frame 1, and leaves frame 0 (samples 0
  // to 319) all zero.
  std::vector<int> loud = noise(160, 3000);
  std::copy(loud.begin(), loud.end(), samples.begin() + 320);

  melRun raw = runMel(samples, 16000, 16, config("ENORMALISE = F\n"));
  ASSERT_EQ(raw.frames, 2);
  // Without normalisation, an all-zero frame gets a log energy of -1.0e10 and cepstra of exactly
  // zero.
  EXPECT_EQ(raw.at(0, 12), -1.0e10f);
  for (int c = 0; c < 12; ++c) EXPECT_EQ(raw.at(0, c), 0.0f) << c;

  melRun normalised = runMel(samples, 16000, 16, config(""));
  // Normalised, the loudest frame reads 1.0 and the silent one 1 - 5 * ln(10) / 10, about -0.1513.
  EXPECT_NEAR(normalised.at(0, 12), 1.0 - 0.1 * 50 * std::log(10.0) / 10, 1e-6);
  EXPECT_NEAR(normalised.at(1, 12), 1.0, 1e-6);
}

TEST_F(analysisTest, DeltasOfTwoFramesAreThreeTenthsOfTheDifference) {
  melRun two = runMel(noise(480, 3000), 16000, 16, config(""));
  ASSERT_EQ(two.frames, 2);
  for (int t = 0; t < 2; ++t) {
    for (int c = 0; c < 13; ++c) {
      // With two frames and a delta window of 2, both frames clamp to the same difference d = s1 -
      // s0: the sum is d + 2d = 3d over a norm of 2(1 + 4) = 10, giving 0.3d. The two deltas are
      // equal, so every acceleration is 0.
      EXPECT_FLOAT_EQ(two.at(t, 13 + c), 0.3f * (two.at(1, c) - two.at(0, c))) << t << " " << c;
      EXPECT_EQ(two.at(t, 26 + c), 0.0f) << t << " " << c;
    }
  }
  melRun one = runMel(noise(320, 3000), 16000, 16, config(""));
  ASSERT_EQ(one.frames, 1);
  // With a single frame, every clamped difference vanishes, so all deltas and accelerations are
  // zero.
  for (int c = 13; c < 39; ++c) EXPECT_EQ(one.at(0, c), 0.0f) << c;
}

// d[t] = sum_th th (s[clamp(t+th)] - s[clamp(t-th)]) / (2 sum_th th^2), written out plainly.
float plainRegression(const std::vector<float>& s, int t, int window) {
  const int last = static_cast<int>(s.size()) - 1;
  double sum = 0, norm = 0;
  for (int th = 1; th <= window; ++th) {
    // Indices past either end are clamped to the first or last frame, so wide windows repeat the
    // end values.
    sum += th * (s[std::min(t + th, last)] - s[std::max(t - th, 0)]);
    norm += 2.0 * th * th;
  }
  return static_cast<float>(sum / norm);
}

TEST(regressionTest, WindowsWiderThanTheUtteranceRepeatTheEndFrames) {
  for (int frames : {1, 2, 3, 6}) {
    for (int window : {1, 2, 3, 9}) {
      SCOPED_TRACE(testing::Message() << frames << " frames, window " << window);
      std::vector<float> rows(2 * frames), column(frames);
      // (t * 37 % 11) - 4.5 gives -4.5, -0.5 and 3.5 for t = 0, 1 and 2, a column that is not
      // monotone.
      for (int t = 0; t < frames; ++t) rows[2 * t] = column[t] = static_cast<float>((t * 37 % 11) - 4.5);
      // Values sit in column 0 of two-wide rows, and the regression is expected in column 1 of
      // each row.
      addRegression(rows.data(), frames, 2, 0, 1, 1, window);
      for (int t = 0; t < frames; ++t) EXPECT_NEAR(rows[2 * t + 1], plainRegression(column, t, window), 1e-5) << t;
    }
  }
}

TEST_F(analysisTest, AHugeDeltaWindowStaysFiniteAndQuick) {
  // 3200 samples give (3200 - 320) / 160 + 1 = 19 frames; the windows, set near or past the int
  // range, must still give finite values.
  melRun run = runMel(noise(3200, 3000), 16000, 16, config("DELTAWINDOW = 2147483647\nACCWINDOW = 1e12\n"));
  ASSERT_EQ(run.frames, 19);
  for (float v : run.values) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(analysisTest, BandEdgesPickTheSpectralLines) {
  const struct {
    const char* config;
    int klo, khi;
  } cases[] = {
      {"", 2, 256},
      {"LOFREQ = 300\nHIFREQ = 3400\n", 12, 109},
      {"LOFREQ = 0\n", 2, 256},
      {"HIFREQ = 1e30\n", 2, 256},
      {"LOFREQ = 1e30\n", 257, 256},  // no line at all
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.config);
    CMel mel;
    int frames = 0, vecSize = 0;
    std::vector<int> samples = noise(800, 3000);
    mel.wave2mfcc(samples.data(), 16000, 16, 800, config(row.config).c_str(), &frames, &vecSize);
    EXPECT_EQ(mel.fbank().klo, row.klo);
    EXPECT_EQ(mel.fbank().khi, row.khi);
    for (int i = 0; i < frames * vecSize; ++i) ASSERT_TRUE(std::isfinite(mel.features()[i])) << i;
  }
}

TEST_F(analysisTest, EightBitSamplesAreUnsignedAndScaledTo16Bits) {
  // (v - 128) * 256 maps 128 to 0, 0 to -32768 and 255 to 32512, as the asserts below confirm.
  std::vector<int> bytes = {128, 0, 255, 1, 127, 129};
  std::mt19937 random(7);
  while (bytes.size() < 1000) bytes.push_back(static_cast<int>(random() % 256));
  std::vector<int> wide;
  for (int v : bytes) wide.push_back((v - 128) * 256);
  ASSERT_EQ(wide[0], 0);
  ASSERT_EQ(wide[1], -32768);
  ASSERT_EQ(wide[2], 32512);
  const std::string cfg = config("");
  melRun narrow = runMel(bytes, 16000, 8, cfg);
  melRun scaled = runMel(wide, 16000, 16, cfg);
  // 1000 samples give (1000 - 320) / 160 + 1 = 5 frames, and the 8-bit run must equal the scaled
  // 16-bit run exactly.
  EXPECT_EQ(narrow.frames, 5);
  EXPECT_EQ(narrow.values, scaled.values);
}

TEST_F(analysisTest, OtherSampleWidthsKeepThePreviousMatrix) {
  const std::string cfg = config("TARGETKIND = MFCC_E\n");
  std::vector<int> samples = noise(1000, 3000);
  CMel fresh;
  int frames = -1, vecSize = -1;
  // A 24-bit width gives no frames on a fresh object, but the configuration is still read, as the
  // target kind shows.
  fresh.wave2mfcc(samples.data(), 16000, 24, 1000, cfg.c_str(), &frames, &vecSize);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(vecSize, 0);
  EXPECT_EQ(fresh.config().targetKind, KIND_MFCC | KIND_E);

  CMel used;
  used.wave2mfcc(samples.data(), 16000, 16, 1000, config("").c_str(), &frames, &vecSize);
  ASSERT_EQ(frames, 5);
  ASSERT_EQ(vecSize, 39);
  std::vector<float> before(used.features(), used.features() + 5 * 39);
  // A 12-bit call on a used object reports and keeps the earlier 5 by 39 matrix instead of
  // analysing with the new configuration.
  used.wave2mfcc(samples.data(), 16000, 12, 1000, cfg.c_str(), &frames, &vecSize);
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(vecSize, 39);
  EXPECT_EQ(std::vector<float>(used.features(), used.features() + 5 * 39), before);

  // A later analysis replaces the matrix with one of the new kind.
  used.wave2mfcc(samples.data(), 16000, 16, 480, cfg.c_str(), &frames, &vecSize);
  // 480 samples give 2 frames, and an MFCC_E vector with 12 cepstra plus energy is 13 wide.
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(vecSize, 13);
}

TEST_F(analysisTest, CrLfConfigurationEqualsLf) {
  const std::string lines =
      "SOURCEKIND = WAVEFORM\nTARGETKIND = MFCC_E_D_A\nTARGETRATE = 100000.0\nWINDOWSIZE = 200000.0\n"
      "USEHAMMING = T\nPREEMCOEF = 0.975\nNUMCHANS = 26\nCEPLIFTER = 22\nNUMCEPS = 12\nENORMALISE = T\n"
      "ZMEANSOURCE = F\nUSEPOWER = F\n";
  std::string crlf;
  // Every LF becomes CR LF, with the text otherwise unchanged.
  for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::vector<int> samples = noise(4000, 3000);
  CMel mel;
  int frames = 0, vecSize = 0;
  mel.wave2mfcc(samples.data(), 16000, 16, 4000, config(crlf).c_str(), &frames, &vecSize);
  EXPECT_EQ(mel.config().targetKind, 838);
  EXPECT_EQ(vecSize, 39);
  melRun lf = runMel(samples, 16000, 16, config(lines));
  // The CRLF configuration must give the same matrix, value for value, as the LF one.
  EXPECT_EQ(std::vector<float>(mel.features(), mel.features() + frames * vecSize), lf.values);

  // "F\r" would not be a boolean value.
  melRun off = runMel(samples, 16000, 16, config("ENORMALISE = F\r\n"));
  // Normalised energy peaks at 1, so a value above 10 shows that normalisation was switched off.
  EXPECT_GT(off.at(0, 12), 10.0f);
}

}  // namespace
