/*
 * Attaches per-frame volume and pitch to every node and phone of a recognition result.
 * computeVolumePitch measures volume on the raw samples and pitch on a mean-removed, rescaled copy
 * made by pitchWorkingCopy. Pitch runs twice: the second run has its search range centred on the
 * median voiced pitch of the first. The values for each unit's inclusive frame range are then
 * copied out, clamped to the recording. pt is changed by the call, so its narrowed pitch range
 * stays in place afterwards.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "frameGeometry.h"
#include "frameVolume.h"
#include "numberUtil.h"
#include "pitch.h"
#include "pitchGeometry.h"
#include "recogTask.h"
#include "volumePitch.h"

namespace {

// values[g] with g clamped to the sequences; zero when they are empty.
float valueAt(const std::vector<float>& values, int frame) {
  // Empty arrays occur when the recording has no whole frame; every unit then gets zeros.
  if (values.empty()) return 0;
  const int last = static_cast<int>(values.size()) - 1;
  return values[static_cast<size_t>(std::clamp(frame, 0, last))];
}

template <class Unit>
void assign(Unit& unit, const std::vector<float>& volume, const std::vector<float>& pitch) {
  unit.volume.clear();
  unit.pitch.clear();
  // Frames run from begin to end inclusive; a begin after end gives empty lists.
  for (int f = unit.begin; f <= unit.end; ++f) {
    unit.volume.push_back(valueAt(volume, f));
    unit.pitch.push_back(valueAt(pitch, f));
  }
}

}  // namespace

std::vector<int> pitchWorkingCopy(const int* samples, int sampleCount, int nbits, bool* peakIsZero) {
  std::vector<int> copy(samples, samples + std::max(sampleCount, 0));
  *peakIsZero = true;
  if (copy.empty()) return copy;
  int64_t sum = 0;
  for (int v : copy) sum += v;
  // Integer division truncates toward zero, so the mean is whole.
  const int64_t mean = sum / static_cast<int64_t>(copy.size());
  int64_t peak = 0;
  for (int& v : copy) {
    v = static_cast<int>(v - mean);
    peak = std::max<int64_t>(peak, std::llabs(v));
  }
  if (peak == 0) return copy;
  *peakIsZero = false;
  // With nbits 16 and a peak of 1000 the factor is 32.768, so a sample of -1000 becomes -32768.
  const float factor = std::ldexp(1.0f, nbits) * 0.5f / static_cast<float>(peak);
  for (int& v : copy) v = roundFloat(static_cast<float>(v) * factor);
  return copy;
}

void recogTaskClass::computeVolumePitch(const int* samples, int sampleCount, ptParam& pt, mlfClass& result) {
  // Before the frame count, whose hop would overflow or vanish with a broken ptParamFile.
  checkPitchGeometry(pt.frameSize, pt.overlap, pt.pfLen, pfMethodOf(pt));
  // A negative frame count becomes zero.
  const int frameCount = std::max(sampleNum2frameNum(sampleCount, pt.frameSize, pt.overlap), 0);
  std::vector<float> volume(static_cast<size_t>(frameCount), 0.0f);
  std::vector<float> pitch(static_cast<size_t>(frameCount), 0.0f);
  if (frameCount > 0) {
    frame2volume(samples, sampleCount, pt.frameSize, pt.overlap, volume.data(), 1);
    bool peakIsZero = true;
    std::vector<int> copy = pitchWorkingCopy(samples, sampleCount, pt.nbits, &peakIsZero);
    // A flat recording has no pitch, and its scale factor would divide by zero.
    if (!peakIsZero) {
      int count = wave2pitch(copy.data(), sampleCount, pt, pitch, nullptr, nullptr, nullptr);
      const float median = nonZeroMedian(pitch.data(), count);
      // Without a voiced frame there is no centre to narrow the range around.
      if (median != 0) {
        // A median of 200 with pitchRangeMax 300 gives a search range of 50 to 350, which stays in
        // pt.
        pt.minPitch = median - pt.pitchRangeMax * 0.5f;
        pt.maxPitch = median + pt.pitchRangeMax * 0.5f;
        wave2pitch(copy.data(), sampleCount, pt, pitch, nullptr, nullptr, nullptr);
      }
      // The track is made exactly frameCount values long, padded with zeros if the pitch run left
      // it shorter.
      pitch.resize(static_cast<size_t>(frameCount), 0.0f);
    }
  }
  // Nodes and phones each get their own values over their own frame range.
  for (mlfNode& node : result.m_node) assign(node, volume, pitch);
  for (mlfNode& node : result.m_node) {
    for (mlfPhone& phone : node.phone) assign(phone, volume, pitch);
  }
}
