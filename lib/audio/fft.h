#pragma once
#include <utility>
#include <vector>

struct complexFloat {
  float re;
  float im;
};

bool isPowerOfTwo(int n);

// An n-point transform (n a power of two) prepared once for many frames: the bit-reversal swaps
// and the twiddle factors of every stage. The factors come from a single-precision recurrence,
// which the results depend on, so they are made exactly that way.
class fftPlan {
 public:
  explicit fftPlan(int n);
  // X[k] = sum over t of x[t] e^(-2 pi i k t / n), in place.
  void forward(complexFloat* data) const;
  // The same with e^(+2 pi i k t / n); scale divides every value by n afterwards.
  void inverse(complexFloat* data, bool scale) const;

 private:
  void transform(complexFloat* data, const std::vector<complexFloat>& twiddles) const;
  int m_n;
  std::vector<std::pair<int, int>> m_swaps;
  // Stage of half-size c uses the c factors from position c - 1.
  std::vector<complexFloat> m_forwardTwiddles;
  std::vector<complexFloat> m_inverseTwiddles;
};

// In-place transforms of n complex values; false, with data untouched, when data is null or n is
// not a power of two.
bool fftForward(complexFloat* data, int n);
bool fftInverse(complexFloat* data, int n, bool scale);
