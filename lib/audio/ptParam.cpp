/*
 * ptParamSet resets a ptParam, derives the frame geometry from the sample rate, picks the path
 * weights by pfType and rate, and then lets the keys of a parameter file override any of these.
 * ptParamRead finds each file key in keyTable, which maps a key name to a member pointer and a
 * parsing kind, so parsing needs no per-key code. The file is read only after every default is
 * set, so its values win. pfTypeIsAcf is not in the table and follows only the pfType argument,
 * even when the file sets pfType. Frame lengths are then checked against the rate passed in, and a
 * frame shorter than 32 ms only prints a warning.
 */
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fatalError.h"
#include "fileUtil.h"
#include "numberUtil.h"
#include "pitch.h"
#include "pitchGeometry.h"
#include "standardStreams.h"

namespace {

// How a value's text is parsed: integer goes through paramAtoi, real through paramAtof narrowed to
// float, and truncatedReal through truncatedAtof into an int field.
enum class keyKind { integer, real, truncatedReal };

// Exactly one member pointer is set per row: intField for integer and truncatedReal keys,
// floatField for real keys.
struct keyRow {
  const char* name;
  keyKind kind;
  int ptParam::*intField;
  float ptParam::*floatField;
};

// Searched linearly by exact, case-sensitive name. Fields not listed here, such as pfTypeIsAcf,
// minLag and maxLag, cannot be set from a file.
const keyRow keyTable[] = {
    {"fs", keyKind::integer, &ptParam::fs, nullptr},
    {"nbits", keyKind::integer, &ptParam::nbits, nullptr},
    {"pfType", keyKind::integer, &ptParam::pfType, nullptr},
    {"frameSize", keyKind::integer, &ptParam::frameSize, nullptr},
    {"overlap", keyKind::integer, &ptParam::overlap, nullptr},
    {"pfLen", keyKind::integer, &ptParam::pfLen, nullptr},
    {"ppcNum", keyKind::integer, &ptParam::ppcNum, nullptr},
    {"minPitch", keyKind::real, nullptr, &ptParam::minPitch},
    {"maxPitch", keyKind::real, nullptr, &ptParam::maxPitch},
    {"pitchRangeMax", keyKind::real, nullptr, &ptParam::pitchRangeMax},
    {"pitchDiffMax", keyKind::real, nullptr, &ptParam::pitchDiffMax},
    {"maxMedianPitchDiff", keyKind::real, nullptr, &ptParam::maxMedianPitchDiff},
    {"dpMethod", keyKind::integer, &ptParam::dpMethod, nullptr},
    {"dpPosDiffOrder", keyKind::integer, &ptParam::dpPosDiffOrder, nullptr},
    {"dpUseLocalOptim", keyKind::truncatedReal, &ptParam::dpUseLocalOptim, nullptr},
    {"pfWeight", keyKind::real, nullptr, &ptParam::pfWeight},
    {"indexDiffWeight", keyKind::real, nullptr, &ptParam::indexDiffWeight},
    {"volThresholding", keyKind::integer, &ptParam::volThresholding, nullptr},
    {"clarityThresholding", keyKind::integer, &ptParam::clarityThresholding, nullptr},
    {"clarityRatio", keyKind::real, nullptr, &ptParam::clarityRatio},
    {"medianFilterOrder", keyKind::integer, &ptParam::medianFilterOrder, nullptr},
    {"cutLeadingTrailingZero", keyKind::integer, &ptParam::cutLeadingTrailingZero, nullptr},
};

// atof truncated toward zero, saturated to the int range; NaN gives 0.
int truncatedAtof(const char* text) {
  double value = paramAtof(text);
  if (std::isnan(value)) return 0;
  // Example: "3.9" gives 3, "-3.9" gives -3, and "1e20" saturates to INT_MAX.
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// Other rates scale the 256 samples of 8000 Hz, rounded up to an even count.
int defaultFrameSize(int fs) {
  if (fs == 8000) return 256;
  if (fs == 16000) return 640;
  // Example: 11025 Hz gives 11025 * 256 / 8000 = 352.8, ceiled to 353 and made even as 354. The
  // long long product keeps a large fs from overflowing int.
  int size = static_cast<int>(std::ceil(static_cast<float>(static_cast<long long>(fs) * 256) / 8000.0f));
  return size % 2 != 0 ? size + 1 : size;
}

// The five path-search settings are set together, so each pfType and rate combination is one call
// with its arguments in field order.
void setPathWeights(ptParam& prm, float pfWeight, float indexDiffWeight, int dpMethod,
                    int dpPosDiffOrder, int dpUseLocalOptim) {
  prm.pfWeight = pfWeight;
  prm.indexDiffWeight = indexDiffWeight;
  prm.dpMethod = dpMethod;
  prm.dpPosDiffOrder = dpPosDiffOrder;
  prm.dpUseLocalOptim = dpUseLocalOptim;
}

}  // namespace

void ptParamRead(const char* ptParamFile, ptParam& prm) {
  std::vector<std::string> keys, values;
  // keys and values are parallel and applied in file order, so a repeated key keeps its last
  // value.
  keyValueRead(ptParamFile, keys, values);
  for (size_t k = 0; k < keys.size(); ++k) {
    const keyRow* row = nullptr;
    for (const keyRow& candidate : keyTable) {
      if (keys[k] == candidate.name) {
        row = &candidate;
        break;
      }
    }
    if (row == nullptr) {
      fatalErrorf("Error in parsing %s, unknown key = %s (line %d in %s)", ptParamFile,
                  keys[k].c_str(), 94, "lib\\audio");
    }
    const char* text = values[k].c_str();
    switch (row->kind) {
      case keyKind::integer: prm.*(row->intField) = paramAtoi(text); break;
      case keyKind::truncatedReal: prm.*(row->intField) = truncatedAtof(text); break;
      case keyKind::real: prm.*(row->floatField) = static_cast<float>(paramAtof(text)); break;
    }
  }
}

void ptParamSet(ptParam& prm, int fs, int nbits, int pfType, const char* ptParamFile) {
  // Starts from a value-initialized struct, so nothing from an earlier use of prm survives.
  prm = ptParam{};
  prm.frameSize = defaultFrameSize(fs);
  // Only 16000 Hz frames overlap: 640 samples with 480 overlap step by 160.
  prm.overlap = fs == 16000 ? 480 : 0;
  prm.pfLen = prm.frameSize / 2;
  prm.fs = fs;
  prm.nbits = nbits;
  prm.pfType = pfType;
  prm.ppcNum = 10;
  prm.pitchRangeMax = 24;
  prm.pitchDiffMax = 5;
  // Baseline weights. Combinations not matched below, e.g. pfType 0 at 8000 Hz, keep them.
  setPathWeights(prm, 1, 1, 1, 1, 1);

  // pfType 1 marks the pitch function as ACF, 0 as not; any other value is fatal.
  if (pfType == 1) {
    prm.pfTypeIsAcf = 1;
    if (fs == 16000) setPathWeights(prm, 1, 6, 1, 2, 0);
    if (fs == 8000) setPathWeights(prm, 4, 388, 2, 1, 1);
  } else if (pfType == 0) {
    prm.pfTypeIsAcf = 0;
    if (fs == 16000) setPathWeights(prm, 12800, 700, 2, 2, 1);
  } else {
    fatalErrorf("Unknown pfType=%d (line %d in %s)!\n", pfType, 395, "lib\\audio");
  }

  prm.minPitch = 30;
  prm.maxPitch = 84;
  prm.maxMedianPitchDiff = 20;
  prm.volThresholding = 1;
  prm.clarityThresholding = 1;
  prm.clarityRatio = 0.6f;
  prm.medianFilterOrder = 5;
  prm.cutLeadingTrailingZero = 0;

  // A missing file leaves every default in place.
  if (fileExists(ptParamFile)) ptParamRead(ptParamFile, prm);
  // Against the rate of the wave to be tracked, which a file that sets fs does not change.
  checkPitchLengths(prm.frameSize, prm.pfLen, fs);

  const float minFrameDuration = 32;
  // Example: 256 samples at 8000 Hz is exactly 32 ms, which gives no warning; a file setting
  // frameSize 200 at 8000 Hz gives 25 ms and warns, but the value is kept.
  float frameDuration = static_cast<float>(prm.frameSize) * 1000.0f / static_cast<float>(prm.fs);
  if (frameDuration < minFrameDuration) {
    printf("Warning: frameSize too small! (frameSize=%d, frameDuration=%g ms < minFrameDuration=%g ms)\n",
           prm.frameSize, frameDuration, minFrameDuration);
    flushStandardOutput();
  }
}
