/*
 * Tests the FFT on complexFloat arrays: fftForward, fftInverse with a scaling flag, and the
 * reusable fftPlan, whose results must match the single calls bit for bit. Lengths that are not
 * powers of two are refused with false and leave the data as it was, and null data is refused too.
 * Small transforms are checked by hand, inverse after forward is checked to recover the input up
 * to 4096 points, and a numpy script measures the relative error for each length from 1 to 1024.
 */
#include "fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "sampleFiles.h"
#include "signalGenerators.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

std::vector<complexFloat> randomFrame(int n, NoiseSource& noise) {
  std::vector<complexFloat> x(n);
  // Real and imaginary parts are independent Gaussian values scaled by 1000.
  for (auto& v : x) v = {static_cast<float>(noise.gaussian() * 1000), static_cast<float>(noise.gaussian() * 1000)};
  return x;
}

// Compares raw bytes, so even results that compare equal as floats but differ in bits count as
// different.
bool sameBits(const std::vector<complexFloat>& a, const std::vector<complexFloat>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(complexFloat)) != 0) return false;
  }
  return true;
}

TEST(Fft, RefusesWhatIsNotAPowerOfTwo) {
  NoiseSource noise(1);
  std::vector<complexFloat> x = randomFrame(12, noise);
  const std::vector<complexFloat> before = x;
  // Zero and negative lengths are refused like 3, 6 and 12, for both inverse forms.
  for (int n : {0, 3, 6, 12, -4}) {
    EXPECT_FALSE(fftForward(x.data(), n)) << n;
    EXPECT_FALSE(fftInverse(x.data(), n, true)) << n;
    EXPECT_FALSE(fftInverse(x.data(), n, false)) << n;
  }
  EXPECT_TRUE(sameBits(x, before));
  EXPECT_FALSE(fftForward(nullptr, 8));
  EXPECT_FALSE(fftInverse(nullptr, 8, true));
}

TEST(Fft, SmallTransformsByHand) {
  std::vector<complexFloat> one{{3, -2}};
  // A one-point transform is the identity.
  EXPECT_TRUE(fftForward(one.data(), 1));
  EXPECT_EQ(one[0].re, 3);
  EXPECT_EQ(one[0].im, -2);
  std::vector<complexFloat> impulse(8, {0, 0});
  impulse[0] = {1, 0};
  // The transform of a unit impulse is 1 in every bin.
  EXPECT_TRUE(fftForward(impulse.data(), 8));
  for (const auto& v : impulse) {
    EXPECT_EQ(v.re, 1);
    EXPECT_EQ(v.im, 0);
  }
  // e^(2 pi i t / 4) has all its energy in bin 1; the unscaled inverse multiplies by n.
  std::vector<complexFloat> rot{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  EXPECT_TRUE(fftForward(rot.data(), 4));
  EXPECT_NEAR(rot[1].re, 4, 1e-6);
  EXPECT_NEAR(rot[0].re, 0, 1e-6);
  EXPECT_NEAR(rot[2].re, 0, 1e-6);
  EXPECT_NEAR(rot[3].im, 0, 1e-6);
  // The unscaled inverse returns n times the input: bin 1 at 4 gives rot[1] = 4i and rot[2] = -4.
  EXPECT_TRUE(fftInverse(rot.data(), 4, false));
  EXPECT_NEAR(rot[1].im, 4, 1e-5);
  EXPECT_NEAR(rot[2].re, -4, 1e-5);
}

TEST(Fft, InverseUndoesForward) {
  NoiseSource noise(2);
  // The tolerance, 4000 times 1e-5, is four times the input scale of 1000.
  for (int n = 1; n <= 4096; n *= 2) {
    std::vector<complexFloat> x = randomFrame(n, noise);
    std::vector<complexFloat> y = x;
    ASSERT_TRUE(fftForward(y.data(), n));
    ASSERT_TRUE(fftInverse(y.data(), n, true));
    for (int i = 0; i < n; ++i) {
      ASSERT_NEAR(y[i].re, x[i].re, 1e-5 * 4000) << n;
      ASSERT_NEAR(y[i].im, x[i].im, 1e-5 * 4000) << n;
    }
  }
}

TEST(Fft, PlanMatchesTheSingleCalls) {
  NoiseSource noise(4);
  // The plan is built for 512 points and then used for both directions.
  fftPlan plan(512);
  std::vector<complexFloat> x = randomFrame(512, noise);
  std::vector<complexFloat> a = x, b = x;
  plan.forward(a.data());
  fftForward(b.data(), 512);
  EXPECT_TRUE(sameBits(a, b));
  plan.inverse(a.data(), true);
  fftInverse(b.data(), 512, true);
  EXPECT_TRUE(sameBits(a, b));
}

TEST(Fft, MatchesNumpy) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  NoiseSource noise(3);
  std::vector<float> in, out;
  // All eleven lengths go into one pair of files, and the script prints one "n ratio" line for
  // each, which is why exactly 11 lines are expected.
  for (int n = 1; n <= 1024; n *= 2) {
    std::vector<complexFloat> x = randomFrame(n, noise);
    for (const auto& v : x) in.insert(in.end(), {v.re, v.im});
    ASSERT_TRUE(fftForward(x.data(), n));
    for (const auto& v : x) out.insert(out.end(), {v.re, v.im});
  }
  writeFloat32File(dir.file("in.f32"), in);
  writeFloat32File(dir.file("out.f32"), out);
  ProcessResult r = runPythonScript("tests/audio/fftOracle.py", {"fft", dir.file("in.f32"), dir.file("out.f32")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  int n, count = 0;
  double ratio;
  while (lines >> n >> ratio) {
    EXPECT_LE(ratio, 1e-5) << n << " points";
    ++count;
  }
  EXPECT_EQ(count, 11) << r.out;
}

}  // namespace
