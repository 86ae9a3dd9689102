// The canonical WAVE reader of epdPitch on any bytes. What it reads goes on, cut to a few seconds,
// through the frame volumes, the thresholds, the speech flags, the end points and the pitch of
// every segment, with what must hold between them.
#include <algorithm>
#include <string>
#include <vector>

#include "epdByVolTh.h"
#include "frameGeometry.h"
#include "fuzzSupport.h"
#include "intVec.h"
#include "pitchParam.h"
#include "segment2pitch.h"
#include "vecUtil.h"
#include "wavRead16k.h"

using namespace epdpitch;

// Only a read that succeeds goes on to the checks; a failed read must come back with no samples at
// all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wavReadResult read = wavDecode16k(data, size);
  if (!read.ok()) {
    fuzzRequire(read.samples.empty(), "no samples from an unreadable file");
    return 0;
  }
  fuzzRequire(read.fs == 16000 && (read.nbits == 8 || read.nbits == 16), "16000 Hz and 8 or 16 bits");

  // Keeps at most three seconds at 16000 Hz, so 100000 decoded samples become 48000, while a
  // shorter file is kept whole.
  const size_t kept = std::min<size_t>(read.samples.size(), 3 * 16000);
  const std::vector<int> wave(read.samples.begin(), read.samples.begin() + kept);
  const int waveLen = static_cast<int>(kept);
  const epdVolThParam prm;
  const std::vector<int> volumes = frameVolumes(wave.data(), waveLen, prm);
  const int frameCount = static_cast<int>(volumes.size());
  fuzzRequire(frameCount == std::max(sampleNum2frameNum(waveLen, 512, 192), 0), "one volume per frame");
  const volThresholds th = volThresholdsOf(intVecMin(volumes.data(), frameCount), vecMax(volumes.data(), frameCount), prm);
  fuzzRequire(0 <= th.volTh1 && th.volTh1 <= th.volTh2, "0 <= volTh1 <= volTh2");

  // One slot more than there are frames, and this size is passed as the capacity, so the end-point
  // count can never outgrow the list.
  std::vector<int> epIndex(frameCount + 1);
  const int epCount = speechEndPoints(speechFlags(volumes, th), epIndex.data(), frameCount + 1);
  fuzzRequire(epCount % 2 == 0 && epCount <= frameCount + 1, "whole pairs within the list");
  for (int i = 0; i < epCount; ++i) {
    fuzzRequire(epIndex[i] >= 0 && epIndex[i] < frameCount, "end points are frames");
    // An even i starts a new segment and must lie at least two frames past the previous end, while
    // an odd i ends the segment begun just before and may equal its start. So (3,7),(9,9) passes,
    // but (3,7),(8,12) fails.
    fuzzRequire(i == 0 || epIndex[i] >= epIndex[i - 1] + (i % 2 == 0 ? 2 : 0), "segments in order, apart");
  }

  pitchParam pp;
  pitchParamInitDefault(pp, read.fs, read.nbits);
  std::vector<double> pitch(frameCount, 0.0);
  for (int k = 0; k < epCount; k += 2) {
    // Frame k covers samples 320k to 320k+511, so a segment from frame 2 to frame 5 spans samples
    // 640 to 2111, 1472 samples.
    const int first = 320 * epIndex[k], last = 320 * epIndex[k + 1] + 511;
    fuzzRequire(last < waveLen, "a segment ends inside the wave");
    segment2pitch(wave.data() + first, last - first + 1, pp, pitch.data() + epIndex[k]);
  }
  // Zero marks a frame with no pitch; any other value must lie strictly between the two bounds.
  for (double p : pitch) fuzzRequire(p == 0 || (p > 35.28 && p < 79.35), "pitch 0 or within 35 .. 80 semitones");
  return 0;
}
