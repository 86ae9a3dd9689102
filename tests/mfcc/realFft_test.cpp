// The FFT of real frames against a plain double-precision DFT.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "realFft.h"

namespace {

TEST(realFftTest, BinsEqualThePlainDft) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  for (int n : {2, 4, 8, 16, 64, 512, 2048}) {
    SCOPED_TRACE(n);
    std::vector<float> x(n);
    for (float& v : x) v = value(random);
    std::vector<float> data = x;
    realFft(n).transform(data.data());

    double largest = 0;
    std::vector<std::complex<double>> dft(n / 2);
    for (int k = 0; k < n / 2; ++k) {
      for (int j = 0; j < n; ++j) dft[k] += static_cast<double>(x[j]) * std::polar(1.0, -2.0 * std::numbers::pi * k * j / n);
      largest = std::max(largest, std::abs(dft[k]));
    }
    // Float storage: errors stay a few float steps of the largest bin.
    const double tolerance = 1e-6 * largest * std::log2(n);
    for (int k = 0; k < n / 2; ++k) {
      EXPECT_NEAR(data[2 * k], dft[k].real(), tolerance) << "bin " << k;
      EXPECT_NEAR(data[2 * k + 1], dft[k].imag(), tolerance) << "bin " << k;
    }
  }
}

}  // namespace
