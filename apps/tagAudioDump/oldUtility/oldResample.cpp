/*
 * Resamples arrays linearly in double and in fixed point, copying both end values and
 * interpolating the ones in between, and interpolates linearly in an evenly spaced table.
 */
#include "oldResample.h"

#include <cmath>
#include <cstdint>

#include "oldFatal.h"

namespace oldUtility {

void linearResampleDouble(const double* in, int n, double* out, int m) {
  if (n <= 0 || m <= 0) return;
  out[0] = in[0];
  // When m is 1 both writes hit out[0], and in[n-1] is the one kept.
  out[m - 1] = in[n - 1];
  for (int k = 1; k < m - 1; ++k) {
    double p = static_cast<double>(k) * (n - 1) / (m - 1);
    auto i = static_cast<int>(p);
    double f = p - i;
    // i + 1 reaches n only when n is 1, where p is 0.
    out[k] = i + 1 < n ? (1 - f) * in[i] + f * in[i + 1] : in[i];
  }
}

void linearResampleFixed(const int* in, int n, int* out, int m) {
  if (n <= 0 || m <= 0) return;
  out[0] = in[0];
  out[m - 1] = in[n - 1];
  const int64_t span = m - 1;
  for (int k = 1; k < m - 1; ++k) {
    // k(n-1) = i*span + r, so the 1/128 position ((span/2 + 128 k(n-1)) / span) is 128 i + w,
    // without forming 128 k(n-1).
    int64_t product = static_cast<int64_t>(k) * (n - 1);
    int64_t i = product / span;
    // For example, n = 3 and m = 4 at k = 1 give product 2, i = 0 and w = (1 + 256) / 3 = 85, so
    // the result is (in[0]*43 + in[1]*85) / 128.
    int64_t w = (span / 2 + 128 * (product % span)) / span;
    out[k] = i + 1 < n ? static_cast<int>((in[i] * (128 - w) + in[i + 1] * w) / 128) : in[i];
  }
}

double tableInterpolate(const double* table, int n, double x, double x0, double xEnd, double step) {
  if (n <= 0 || !(step > 0)) fatalAt(__LINE__, "Error in tableInterpolate: n=%d, step=%g", n, step);
  if (x <= x0) return table[0];
  if (x >= xEnd) return table[n - 1];
  // The cell is compared before the int cast, so a huge x cannot overflow the cast.
  double cell = std::trunc((x - x0) / step);
  // Beyond the table, and a NaN x, take its last value.
  if (!(cell < n - 1)) return table[n - 1];
  auto i = static_cast<int>(cell);
  double xi = x0 + i * step;
  // With x0 = 0 and step = 1, an x of 2.25 gives i = 2 and a result of 0.75*table[2] +
  // 0.25*table[3].
  return ((xi + step - x) * table[i] + (x - xi) * table[i + 1]) / step;
}

}  // namespace oldUtility
