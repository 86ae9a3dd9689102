/*
 * A radix-2 complex FFT in single precision. An fftPlan holds the bit-reversal swaps and per-stage
 * twiddle factors for one size. transform applies the swaps and then the butterfly stages; forward
 * and inverse differ only in their factors and the optional 1/n scaling. fftForward and fftInverse
 * build a new plan on each call.
 */
#include "fft.h"

#include <cmath>
#include <utility>

namespace {

// Factors of the stages c = 1, 2, 4, ... below n for the angle sign * pi / c.
std::vector<complexFloat> stageTwiddles(int n, float sign) {
  const float pi = static_cast<float>(M_PI);
  std::vector<complexFloat> twiddles;
  // Stages 1, 2, 4, ..., n/2 take 1 + 2 + ... + n/2 = n - 1 factors, so stage c starts at position
  // c - 1.
  twiddles.reserve(n > 1 ? n - 1 : 0);
  for (int c = 1; c < n; c *= 2) {
    float theta = sign * pi / static_cast<float>(c);
    float half = std::sin(0.5f * theta);
    // alpha is cos(theta) - 1 and beta is sin(theta); each step multiplies (wr, wi) by e^(i theta)
    // in increment form.
    float alpha = -2.0f * half * half;
    float beta = std::sin(theta);
    float wr = 1, wi = 0;
    for (int r = 0; r < c; ++r) {
      twiddles.push_back({wr, wi});
      float previous = wr;
      wr = wr + (alpha * wr - beta * wi);
      wi = wi + (beta * previous + alpha * wi);
    }
  }
  return twiddles;
}

}  // namespace

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

fftPlan::fftPlan(int n)
    : m_n(n), m_forwardTwiddles(stageTwiddles(n, -1.0f)), m_inverseTwiddles(stageTwiddles(n, 1.0f)) {
  // j is i with its bits reversed, advanced by adding one from the top bit down. Swapping only
  // when i < j does each pair once; for n = 8 the swaps are (1,4) and (3,6).
  for (int i = 0, j = 0; i < n; ++i) {
    if (i < j) m_swaps.emplace_back(i, j);
    int b = n / 2;
    while (j & b) {
      j &= ~b;
      b /= 2;
    }
    j |= b;
  }
}

void fftPlan::transform(complexFloat* data, const std::vector<complexFloat>& twiddles) const {
  for (auto [i, j] : m_swaps) std::swap(data[i], data[j]);
  for (int c = 1; c < m_n; c *= 2) {
    const complexFloat* w = twiddles.data() + (c - 1);
    // Every butterfly of a stage touches its own pair, so blocks may go in memory order.
    for (int block = 0; block < m_n; block += 2 * c) {
      for (int r = 0; r < c; ++r) {
        complexFloat& v = data[block + r];
        complexFloat& u = data[block + r + c];
        float tRe = w[r].re * u.re - w[r].im * u.im;
        float tIm = w[r].re * u.im + w[r].im * u.re;
        // u is computed from v before v is overwritten.
        u = {v.re - tRe, v.im - tIm};
        v = {v.re + tRe, v.im + tIm};
      }
    }
  }
}

void fftPlan::forward(complexFloat* data) const { transform(data, m_forwardTwiddles); }

void fftPlan::inverse(complexFloat* data, bool scale) const {
  transform(data, m_inverseTwiddles);
  if (!scale) return;
  float n = static_cast<float>(m_n);
  for (int i = 0; i < m_n; ++i) {
    data[i].re /= n;
    data[i].im /= n;
  }
}

bool fftForward(complexFloat* data, int n) {
  if (data == nullptr || !isPowerOfTwo(n)) return false;
  fftPlan(n).forward(data);
  return true;
}

bool fftInverse(complexFloat* data, int n, bool scale) {
  if (data == nullptr || !isPowerOfTwo(n)) return false;
  fftPlan(n).inverse(data, scale);
  return true;
}
