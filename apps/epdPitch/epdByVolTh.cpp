/*
 * Finds speech stretches in a wave from frame volumes. frameVolumes measures each whole frame, and
 * volThresholdsOf turns the smallest and largest volume into two thresholds. speechFlags marks
 * speech frames with hysteresis, and speechEndPoints turns the marks into begin and end frame
 * pairs. epdByVolTh runs them in that order and writes the volumes and thresholds to text files on
 * the way.
 */
#include "epdByVolTh.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "frameGeometry.h"
#include "intVec.h"
#include "vecUtil.h"
#include "vecWrite.h"

namespace epdpitch {

std::vector<int> frameVolumes(const int* wave, int waveLen, const epdVolThParam& prm) {
  const int frameCount = std::max(sampleNum2frameNum(waveLen, prm.frameSize, prm.overlap), 0);
  const int hop = prm.frameSize - prm.overlap;
  std::vector<int> volumes(frameCount);
  std::vector<int> frame(prm.frameSize);
  for (int f = 0; f < frameCount; ++f) {
    const int* start = wave + static_cast<int64_t>(f) * hop;
    // The copy is needed because intVecMedian reorders its values; the deviations are then summed
    // over the untouched wave.
    std::copy(start, start + prm.frameSize, frame.begin());
    const int64_t median = intVecMedian(frame.data(), prm.frameSize);
    int64_t sum = 0;
    for (int i = 0; i < prm.frameSize; ++i) sum += std::llabs(start[i] - median);
    // A sum beyond int saturates instead of wrapping.
    volumes[f] = static_cast<int>(std::min<int64_t>(sum, INT_MAX));
  }
  return volumes;
}

// The factor is cast to int64_t, so it is truncated before the multiply. Example with factors 10
// and 20: minVolume 100 and maxVolume 100000 give 1000 and 2000, and neither check below changes
// them.
volThresholds volThresholdsOf(int minVolume, int maxVolume, const epdVolThParam& prm) {
  int64_t th1 = static_cast<int64_t>(prm.volTh1Factor) * minVolume;
  int64_t th2 = static_cast<int64_t>(prm.volTh2Factor) * minVolume;
  // Example: minVolume 5000 gives th2 = 100000, above 100000 / 4, so the pair becomes 12500 and
  // 25000.
  if (th2 > maxVolume / 4) {
    th1 = maxVolume / 8;
    th2 = 2 * th1;
  }
  // Example: minVolume 0 gives 0 and 0, below 100000 / 128, so the pair becomes 781 and 1562.
  if (th2 * 128 < maxVolume) {
    th1 = maxVolume / 128;
    th2 = 2 * th1;
  }
  return {static_cast<int>(th1), static_cast<int>(th2)};
}

// Each hysteresis walk of the rule stops at the first frame below volTh1, so one pass per
// direction in the walking order gives the same frames in linear time.
std::vector<unsigned char> speechFlags(const std::vector<int>& volumes, volThresholds th) {
  const int n = static_cast<int>(volumes.size());
  std::vector<unsigned char> speech(n);
  // The volume > 0 test keeps silent frames out even when a threshold is 0.
  for (int i = 0; i < n; ++i) speech[i] = volumes[i] > 0 && volumes[i] >= th.volTh2;
  auto extends = [&](int i) { return volumes[i] > 0 && volumes[i] >= th.volTh1; };
  // Right to left, so a frame marked here lets its left neighbour extend in the same pass.
  // Example: volTh1, volTh1, volTh2 marks frame 1 and then frame 0.
  for (int i = n - 2; i >= 0; --i) {
    if (!speech[i] && speech[i + 1] && extends(i)) speech[i] = 1;
  }
  // Left to right for the same reason, now growing stretches toward later frames.
  for (int i = 1; i < n; ++i) {
    if (!speech[i] && speech[i - 1] && extends(i)) speech[i] = 1;
  }
  return speech;
}

// Example: flags 0 1 1 0 1 give 1, 2, 4, 4 and return 4.
int speechEndPoints(const std::vector<unsigned char>& speech, int* epIndex, int capacity) {
  const int n = static_cast<int>(speech.size());
  int count = 0;
  // count + 2 <= capacity stops before a pair that would not fit whole.
  for (int begin = 0; begin < n && count + 2 <= capacity; ++begin) {
    if (!speech[begin]) continue;
    int end = begin;
    while (end + 1 < n && speech[end + 1]) ++end;
    epIndex[count++] = begin;
    epIndex[count++] = end;
    // The loop's ++begin then lands on the pause frame after the stretch, or on n.
    begin = end;
  }
  return count;
}

int epdByVolTh(const int* wave, int waveLen, const epdVolThParam& prm, int* epIndex, int capacity,
               bool& filesWritten) {
  std::vector<int> volumes = frameVolumes(wave, waveLen, prm);
  const int frameCount = static_cast<int>(volumes.size());
  filesWritten = intVecWrite(volumes.data(), frameCount, "volume.txt");
  volThresholds th = volThresholdsOf(intVecMin(volumes.data(), frameCount), vecMax(volumes.data(), frameCount), prm);
  // The earlier result is placed after &&, so each file is still attempted after a failed one.
  filesWritten = intVecWrite(&th.volTh1, 1, "volTh1.txt") && filesWritten;
  filesWritten = intVecWrite(&th.volTh2, 1, "volTh2.txt") && filesWritten;
  return speechEndPoints(speechFlags(volumes, th), epIndex, capacity);
}

}  // namespace epdpitch
