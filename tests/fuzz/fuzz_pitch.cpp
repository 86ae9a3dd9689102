// Pitch tracking of arbitrary samples under an arbitrary parameter file: the bytes before the
// first NUL are the ptParamFile, the next byte picks the pitch-function type, the rest are
// 16-bit little-endian samples.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fatalError.h"
#include "fuzzSupport.h"
#include "pitch.h"

namespace {

// Inputs whose work would only make the run slow are skipped: more than 10^6 pitch-function
// values, or more than 2*10^8 terms in their sums.
bool tooLarge(const ptParam& prm, int sampleCount) {
  const long long hop = static_cast<long long>(prm.frameSize) - prm.overlap;
  if (hop <= 0 || prm.overlap < 0 || prm.pfLen < 1) return false;
  const long long frames = (sampleCount - static_cast<long long>(prm.overlap)) / hop;
  if (frames < 1) return false;
  return frames * prm.pfLen > 1000000 || frames * prm.pfLen * prm.frameSize > 200000000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t textLen = nul != nullptr ? static_cast<size_t>(nul - data) : size;
  const std::string path = fuzzScratchFolder() + "/pt.txt";
  FILE* f = fopen(path.c_str(), "wb");
  fuzzRequire(f != nullptr && fwrite(data, 1, textLen, f) == textLen && fclose(f) == 0, "writing " + path);

  size_t at = textLen + 1;
  const int pfType = at < size ? data[at] % 2 : 1;
  ++at;
  std::vector<int> wave;
  for (; at + 1 < size; at += 2) wave.push_back(static_cast<int16_t>(data[at] | (data[at + 1] << 8)));

  try {
    ptParam prm;
    ptParamSet(prm, 16000, 16, pfType, path.c_str());
    if (tooLarge(prm, static_cast<int>(wave.size()))) return 0;
    std::vector<float> pitch, clarity;
    std::vector<int> chosenLag;
    int count = wave2pitch(wave.data(), static_cast<int>(wave.size()), prm, pitch, &clarity, nullptr, &chosenLag);
    fuzzRequire(count >= 0 && static_cast<size_t>(count) <= pitch.size(), "count within the pitch array");
    for (float p : pitch) fuzzRequire(!std::isnan(p), "no NaN pitch");
  } catch (const FatalError&) {
  }
  return 0;
}
