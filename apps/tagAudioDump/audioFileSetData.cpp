// Integer samples into 8- or 16-bit data, shifted or scaled into the width's range.
#include <algorithm>
#include <climits>

#include "audioFile.h"
#include "byteOrder.h"
#include "fatalError.h"
#include "numberUtil.h"

namespace {

struct sampleStats {
  int64_t max;
  int64_t min;
  int64_t mean;
};

sampleStats statsOf(const int* samples, int n) {
  int64_t max = samples[0], min = samples[0];
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    max = std::max<int64_t>(max, samples[i]);
    min = std::min<int64_t>(min, samples[i]);
    sum += samples[i];
  }
  return {max, min, roundDouble(sum / n)};
}

// How each sample x maps into the range [low, high] of the width: either scaled about the mean
// (when the spread does not fit) or shifted by a constant.
struct rangeMapping {
  bool scaled;
  double factor;
  int64_t offset;  // subtracted from x (before scaling: the mean)
};

rangeMapping mappingFor(const sampleStats& s, int64_t low, int64_t high) {
  int64_t center = (high + low + 1) / 2;  // 128 for 8 bits, 0 for 16 bits
  if (s.max - s.min > high - low) {
    int64_t d = std::max(s.max - s.mean, s.mean - s.min);
    return {true, static_cast<double>(high - center) / static_cast<double>(d), s.mean};
  }
  if (s.max <= high && s.min >= low) return {false, 0, 0};
  if (s.max - s.mean > high - center) return {false, 0, s.max - high};
  if (s.min - s.mean < low - center) return {false, 0, s.min - low};
  return {false, 0, s.mean - center};
}

int64_t mapSample(const rangeMapping& m, int x, int64_t low, int64_t high) {
  if (!m.scaled) return x - m.offset;
  int64_t center = (high + low + 1) / 2;
  int64_t v = roundDouble(static_cast<double>(x - m.offset) * m.factor) + center;
  return std::clamp(v, low, high);
}

}  // namespace

void audioFile::setData(const int* samples, int n) {
  int bits = m_format.wBitsPerSample;
  int64_t bytes = n > 0 ? int64_t{n} * bits / 8 : 0;
  if (bytes > INT_MAX) fatalErrorf("Too many wave bytes: %lld (at most %d)", static_cast<long long>(bytes), INT_MAX);
  if (!allocateData(static_cast<int>(bytes))) {
    fatalErrorf("Out of memory for %lld wave bytes", static_cast<long long>(bytes));
  }
  if (n <= 0 || (bits != 8 && bits != 16)) return;

  sampleStats stats = statsOf(samples, n);
  auto* out = reinterpret_cast<unsigned char*>(m_data);
  if (bits == 8) {
    rangeMapping m = mappingFor(stats, 0, 255);
    for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(mapSample(m, samples[i], 0, 255));
  } else {
    rangeMapping m = mappingFor(stats, -32768, 32767);
    for (int i = 0; i < n; ++i) {
      putLe16(out + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(mapSample(m, samples[i], -32768, 32767))));
    }
  }
}
