/*
 * Tracks pitch frame by frame. wave2pf fills one pitch-function row per frame, the rows are scaled
 * so the largest magnitude is 1048576, clarity is computed and, for ACF, multiplied into the rows,
 * and per-frame candidates go into a pool where pitchPathRun picks a path over each run of frames
 * with candidates. The pitch is then zeroed outside volume-detected speech and below a clarity
 * limit, median filtered and optionally trimmed. wave2pitch writes minLag and maxLag into prm, and
 * candidate collection must follow the scaling and weighting because it reads the rows.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "epdByVol.h"
#include "fatalError.h"
#include "frameGeometry.h"
#include "numberUtil.h"
#include "pitch.h"
#include "pitchGeometry.h"
#include "semitone.h"
#include "standardStreams.h"
#include "vecUtil.h"
#include "pitchPathRun.h"

// pfType 0 selects method 2, any other value method 1.
int pfMethodOf(const ptParam& prm) { return prm.pfType == 0 ? 2 : 1; }

namespace {

void checkPitchParam(const ptParam& prm) {
  if (prm.fs <= 0) {
    fatalErrorf("Invalid pitch parameters: fs=%d must be positive (line %d of file %s)", prm.fs,
                __LINE__, "lib\\audio");
  }
  checkPitchGeometry(prm.frameSize, prm.overlap, prm.pfLen, pfMethodOf(prm));
  const struct {
    const char* name;
    float value;
  } floats[] = {{"minPitch", prm.minPitch},
                {"maxPitch", prm.maxPitch},
                {"pitchRangeMax", prm.pitchRangeMax},
                {"pfWeight", prm.pfWeight},
                {"indexDiffWeight", prm.indexDiffWeight},
                {"clarityRatio", prm.clarityRatio}};
  // Only these six floats are tested; pitchDiffMax and maxMedianPitchDiff are not.
  for (const auto& field : floats) {
    if (!std::isfinite(field.value)) {
      fatalErrorf("Invalid pitch parameters: %s=%g must be finite (line %d of file %s)", field.name,
                  field.value, __LINE__, "lib\\audio");
    }
  }
}

// A lag limit for a pitch: the float quotient of the rate by the pitch's frequency, rounded.
int lagOfPitch(int fs, float pitch) {
  // Example: fs 16000 and pitch 69 (440 Hz) give 36.36, rounded to 36.
  return roundFloat(static_cast<float>(fs) / semitone2freq(pitch));
}

void scaleRows(std::vector<float>& rows, float largest) {
  // Multiplies before dividing, so the row entry of largest magnitude becomes ±1048576.
  for (float& value : rows) value = (value * 1048576.0f) / largest;
}

float largestMagnitude(const std::vector<float>& rows, int frameCount, int pfLen) {
  float largest = 0;
  for (int t = 0; t < frameCount; ++t) {
    largest = std::max(largest, vecAbsMax(rows.data() + static_cast<size_t>(t) * pfLen, pfLen));
  }
  return largest;
}

void collectCandidates(const std::vector<float>& rows, int frameCount, const ptParam& prm,
                       pitchCandidatePool& pool) {
  const int pfLen = prm.pfLen;
  // first starts as {0}, so frame t spans first[t] .. first[t + 1] - 1 and count(t) is defined for
  // every frame.
  pool.first.assign(1, 0);
  pool.lag.clear();
  pool.pf.clear();
  // Every frame has at most the lags minLag .. maxLag; reserving that much touches no page yet.
  const size_t perFrame = std::max(0, std::min(pfLen, prm.maxLag + 1) - prm.minLag + 1);
  pool.lag.reserve(perFrame * frameCount);
  pool.pf.reserve(perFrame * frameCount);
  std::vector<int> lags(pfLen);
  for (int t = 0; t < frameCount; ++t) {
    const float* row = rows.data() + static_cast<size_t>(t) * pfLen;
    const int count = pf2candidates(row, pfLen, prm, lags.data());
    for (int k = 0; k < count; ++k) {
      pool.lag.push_back(lags[k]);
      // The value is read from the already scaled and, for ACF, clarity-weighted row at the
      // candidate lag.
      pool.pf.push_back(row[lags[k]]);
    }
    pool.first.push_back(static_cast<int>(pool.lag.size()));
  }
  // Sized to the candidates for pitchPathRun to fill.
  pool.back.resize(pool.lag.size());
}

// Each maximal stretch of frames with candidates is one path; a single-frame wave has none.
void choosePaths(pitchCandidatePool& pool, int frameCount, const ptParam& prm, float* pitch,
                 int* chosenLag) {
  int k = 0;
  while (k < frameCount - 1) {
    while (k < frameCount - 1 && pool.count(k) == 0) ++k;
    // No frame with candidates remains.
    if (pool.count(k) == 0) break;
    // j stops at the first empty frame or the end, so the run is k .. j - 1.
    int j = k + 1;
    while (j < frameCount && pool.count(j) > 0) ++j;
    // Accumulated scores are not needed here. Frames outside every run keep pitch 0 and lag -1.
    pitchPathRun(pool, k, j, prm, pitch, chosenLag, nullptr);
    k = j;
  }
}

// Keeps pitch only in the pitch frames nearest to the speech segments found by volume.
void keepSpeechFrames(const int* wave, int waveLen, const ptParam& prm, std::vector<float>& pitch) {
  const int frameCount = static_cast<int>(pitch.size());
  epdParam epd;
  epdParamSet(prm.fs, epd);
  const std::vector<segment> segments = epdByVol(wave, waveLen, prm.fs, epd);
  std::vector<char> inSpeech(frameCount, 0);
  // Only a warning: with no segment every pitch frame is zeroed below.
  if (segments.empty()) {
    printf("Warning: Cannot find any segment after epdByVol! (line %d of file %s)", 1069, "lib\\audio");
    flushStandardOutput();
  }
  for (const segment& speech : segments) {
    // Converts an epd frame index to a sample index and then to a pitch frame index, because the
    // two framings differ; the result is clamped to the pitch frames.
    int first = sampleIndex2frameIndex(frameIndex2sampleIndex(speech.begin, epd.frameSize, epd.overlap),
                                       prm.frameSize, prm.overlap);
    int last = sampleIndex2frameIndex(frameIndex2sampleIndex(speech.end, epd.frameSize, epd.overlap),
                                      prm.frameSize, prm.overlap);
    first = std::max(first, 0);
    last = std::min(last, frameCount - 1);
    if (first <= last) std::fill(inSpeech.begin() + first, inSpeech.begin() + last + 1, 1);
  }
  for (int t = 0; t < frameCount; ++t) {
    if (!inSpeech[t]) pitch[t] = 0;
  }
}

// Clarity of the chosen lag against lag 0; outside 0 .. 1 it counts as none.
void clarityOfChosenLags(const std::vector<float>& rows, int pfLen, const std::vector<int>& chosenLag,
                         std::vector<float>& clarity) {
  for (size_t t = 0; t < chosenLag.size(); ++t) {
    const float* row = rows.data() + t * pfLen;
    // No chosen lag (-1) or a zero lag-0 value gives 0. Example: row[0] = 100 and row[lag] = 60
    // give 0.6.
    float c = chosenLag[t] < 0 || row[0] == 0 ? 0 : row[chosenLag[t]] / row[0];
    clarity[t] = c < 0 || c > 1 ? 0 : c;
  }
}

int cutLeadingTrailingZeros(std::vector<float>& pitch) {
  auto nonZero = [](float p) { return p != 0; };
  auto first = std::find_if(pitch.begin(), pitch.end(), nonZero);
  if (first == pitch.end()) return 0;
  // base() points one past the last non-zero value. Example: {0, 2, 0, 3, 0} becomes {2, 0, 3, 3,
  // 0} and returns 3; the vector keeps its size, and entries past the count are not cleared.
  auto last = std::find_if(pitch.rbegin(), pitch.rend(), nonZero).base();
  const int count = static_cast<int>(last - first);
  std::copy(first, last, pitch.begin());
  return count;
}

}  // namespace

int wave2pitch(const int* wave, int waveLen, ptParam& prm, std::vector<float>& pitch,
               std::vector<float>* clarity, std::vector<float>* pf, std::vector<int>* chosenLag) {
  // Parameters are validated before any frame is processed.
  checkPitchParam(prm);
  const int frameCount = sampleNum2frameNum(waveLen, prm.frameSize, prm.overlap);
  if (frameCount < 1) {
    pitch.clear();
    if (clarity != nullptr) clarity->clear();
    if (pf != nullptr) pf->clear();
    if (chosenLag != nullptr) chosenLag->clear();
    return 0;
  }
  const int pfLen = prm.pfLen;
  pitch.assign(frameCount, 0.0f);

  std::vector<float> workRows;
  std::vector<float>& rows = pf != nullptr ? *pf : workRows;
  // Rows go into the caller's pf when given, otherwise into a local buffer.
  rows.assign(static_cast<size_t>(frameCount) * pfLen, 0.0f);
  wave2pf(wave, waveLen, prm.frameSize, prm.overlap, pfLen, prm.pfType, pfMethodOf(prm), rows.data());

  const float largest = largestMagnitude(rows, frameCount, pfLen);
  // All rows are zero: scaling would divide by zero, and clarity and candidates are skipped, so
  // every pitch stays 0.
  const bool silent = largest == 0;
  if (!silent) scaleRows(rows, largest);

  // The higher pitch gives the shorter lag. Example at 16000 Hz: maxPitch 84 (1046.5 Hz) gives 15,
  // and minPitch 30 (46.25 Hz) gives 346, clamped to pfLen - 1 = 319 for pfLen 320.
  prm.minLag = std::max(lagOfPitch(prm.fs, prm.maxPitch), 1);
  prm.maxLag = std::min(lagOfPitch(prm.fs, prm.minPitch), pfLen - 1);

  std::vector<float> workClarity;
  std::vector<float>* clarityRow = clarity != nullptr ? clarity : &workClarity;
  // Clarity is computed when the caller asks for it or when it is needed to weight ACF rows.
  const bool clarityWanted = clarity != nullptr || prm.pfTypeIsAcf == 1;
  if (clarityWanted) {
    clarityRow->assign(frameCount, 0.0f);
    for (int t = 0; t < frameCount && !silent; ++t) {
      float* row = rows.data() + static_cast<size_t>(t) * pfLen;
      pf2pitch(row, pfLen, prm, &(*clarityRow)[t]);
      if (prm.pfTypeIsAcf == 1) {
        // Less clear ACF frames get proportionally weaker candidates.
        for (int k = 0; k < pfLen; ++k) row[k] *= (*clarityRow)[t];
      }
    }
  }

  std::vector<int> lags(frameCount, -1);
  if (!silent) {
    pitchCandidatePool pool;
    collectCandidates(rows, frameCount, prm, pool);
    choosePaths(pool, frameCount, prm, pitch.data(), lags.data());
  }
  // The caller receives a copy, since lags is still needed for clarity thresholding.
  if (chosenLag != nullptr) *chosenLag = lags;

  if (prm.volThresholding != 0) keepSpeechFrames(wave, waveLen, prm, pitch);

  if (prm.clarityThresholding != 0) {
    // The row may be empty if clarity was not wanted above. Its values are replaced by clarity at
    // the chosen lags.
    clarityRow->resize(frameCount);
    clarityOfChosenLags(rows, pfLen, lags, *clarityRow);
    // The limit is relative to the wave's clearest frame: a maximum of 0.9 with ratio 0.6 gives
    // 0.54.
    const float limit = prm.clarityRatio * vecMax(clarityRow->data(), frameCount);
    for (int t = 0; t < frameCount; ++t) {
      if ((*clarityRow)[t] < limit) pitch[t] = 0;
    }
  }

  // An order of 2 or less skips filtering.
  if (prm.medianFilterOrder > 2) medianFilter(pitch.data(), frameCount, prm.medianFilterOrder);
  // Returns the trimmed length instead of frameCount.
  if (prm.cutLeadingTrailingZero != 0) return cutLeadingTrailingZeros(pitch);
  return frameCount;
}
