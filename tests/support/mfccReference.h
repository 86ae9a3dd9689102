#pragma once
#include <string>
#include <vector>

namespace testsupport {

// Features from the independent numpy reference (mfcc_reference.py, run with the Debian python).
struct referenceFeatures {
  int frames = 0;
  int vecSize = 0;
  std::vector<double> values;  // row-major
  double at(int frame, int col) const { return values[static_cast<size_t>(frame) * vecSize + col]; }
};

// The reference's features of samples (16-bit scale, or 0..255 with bitsPerSample 8) under the
// configuration file. Throws std::runtime_error when the reference fails.
referenceFeatures mfccReference(const std::string& configPath, int sampleRate, int bitsPerSample,
                                const std::vector<int>& samples);

}  // namespace testsupport
