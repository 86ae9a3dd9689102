#pragma once
#include <vector>

// The DFT of n real samples (n a power of two, at least 2) through an n/2-point complex FFT
// and a split step. The twiddles are made once, from a double-precision recurrence.
class realFft {
 public:
  explicit realFft(int n);
  int size() const { return m_n; }
  // In place: n real samples in; out, bins 0..n/2-1 as (re, im) pairs. Bin 0 holds the sum of
  // the samples with imaginary part 0; the Nyquist bin is dropped.
  void transform(float* data) const;

 private:
  void complexFft(float* data) const;
  void split(float* data) const;

  int m_n;
  std::vector<int> m_swaps;           // pairs of complex indexes exchanged by the bit reversal
  std::vector<float> m_twiddles;      // per stage, half the stage length (re, im) pairs
  std::vector<float> m_splitTwiddles;  // e^(-2 pi i k / n) for k = 1..n/4, (re, im) pairs
};
