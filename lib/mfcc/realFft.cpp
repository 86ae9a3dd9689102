/*
 * Computes the spectrum of n real samples by treating them as n/2 complex values, running an
 * iterative radix-2 FFT on them, then separating the even and odd sample spectra. The constructor
 * builds, once per size, the bit-reversal swap pairs and each stage's twiddles laid end to end, so
 * complexFft advances one pointer per stage; split has its own table. transform runs complexFft,
 * then split, in place on the caller's interleaved buffer.
 */
#include "realFft.h"

#include <cmath>
#include <numbers>

namespace {

// Appends e^(-i k theta) for k = 0..count-1, stepping the rotation in double precision.
void appendRotations(std::vector<float>& out, int first, int count, double theta) {
  // Each step adds (re, im) times (stepRe + i stepIm) to itself, which multiplies it by e^(-i
  // theta). Values before first are computed but not stored, so the stored ones equal a run
  // started at 0.
  double stepHalf = std::sin(0.5 * theta);
  double stepRe = -2.0 * stepHalf * stepHalf;  // cos(theta) - 1, without cancellation
  double stepIm = -std::sin(theta);
  double re = 1.0, im = 0.0;
  for (int k = 0; k < first + count; ++k) {
    if (k >= first) {
      out.push_back(static_cast<float>(re));
      out.push_back(static_cast<float>(im));
    }
    double nextRe = re + (re * stepRe - im * stepIm);
    im = im + (re * stepIm + im * stepRe);
    re = nextRe;
  }
}

}  // namespace

realFft::realFft(int n) : m_n(n) {
  const int half = n / 2;
  // Keeps j as the bit reversal of i over n/2 points; the inner loop carries from the top bit
  // down. For n = 8, j runs 0, 2, 1, 3, so only the pair (1, 2) is stored, and i < j stores each
  // swap once.
  for (int i = 0, j = 0; i < half; ++i) {
    if (i < j) {
      m_swaps.push_back(i);
      m_swaps.push_back(j);
    }
    int bit = half >> 1;
    while (bit > 0 && (j & bit)) {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
  }
  // Stages of length 2, 4, ..., n/2 each add len/2 twiddles e^(-2 pi i k / len), in the order
  // complexFft steps through them.
  for (int len = 2; len <= half; len <<= 1) appendRotations(m_twiddles, 0, len / 2, 2.0 * std::numbers::pi / len);
  appendRotations(m_splitTwiddles, 1, n / 4, 2.0 * std::numbers::pi / n);
}

void realFft::complexFft(float* data) const {
  for (size_t s = 0; s < m_swaps.size(); s += 2) {
    float* a = data + 2 * m_swaps[s];
    float* b = data + 2 * m_swaps[s + 1];
    std::swap(a[0], b[0]);
    std::swap(a[1], b[1]);
  }
  const int points = m_n / 2;
  const float* w = m_twiddles.data();
  for (int len = 2; len <= points; len <<= 1) {
    const int halfLen = len / 2;
    for (int start = 0; start < points; start += len) {
      float* lo = data + 2 * start;
      float* hi = lo + 2 * halfLen;
      // t = W * hi, then (lo, hi) becomes (lo + t, lo - t). hi is written first because it still
      // needs the old lo.
      for (int k = 0; k < halfLen; ++k) {
        float wr = w[2 * k], wi = w[2 * k + 1];
        float tr = hi[2 * k] * wr - hi[2 * k + 1] * wi;
        float ti = hi[2 * k] * wi + hi[2 * k + 1] * wr;
        hi[2 * k] = lo[2 * k] - tr;
        hi[2 * k + 1] = lo[2 * k + 1] - ti;
        lo[2 * k] += tr;
        lo[2 * k + 1] += ti;
      }
    }
    w += 2 * halfLen;
  }
}

// The spectrum z of the pairs (even, odd sample) gives X[k] = E + W^k O and
// X[n/2 - k] = conj(E - W^k O), with E = (z[k] + conj z[n/2-k]) / 2, O = (z[k] - conj z[n/2-k]) / 2i.
void realFft::split(float* data) const {
  const int points = m_n / 2;
  // k runs up to n/4 inclusive. At k = n/4, a and b are the same bin; with W = -i it comes out as
  // the conjugate of z[n/4].
  for (int k = 1; 2 * k <= points; ++k) {
    float* a = data + 2 * k;
    float* b = data + 2 * (points - k);
    float er = 0.5f * (a[0] + b[0]), ei = 0.5f * (a[1] - b[1]);
    float orr = 0.5f * (a[1] + b[1]), oi = -0.5f * (a[0] - b[0]);
    // The table starts at k = 1, hence the index k - 1.
    float wr = m_splitTwiddles[2 * (k - 1)], wi = m_splitTwiddles[2 * (k - 1) + 1];
    float tr = wr * orr - wi * oi, ti = wr * oi + wi * orr;
    a[0] = er + tr;
    a[1] = ei + ti;
    b[0] = er - tr;
    b[1] = -(ei - ti);
  }
  // Bin 0 is E + O = Re z[0] + Im z[0]. The Nyquist value Re z[0] - Im z[0] is not kept.
  data[0] = data[0] + data[1];
  data[1] = 0.0f;
}

void realFft::transform(float* data) const {
  complexFft(data);
  split(data);
}
