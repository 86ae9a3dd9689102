#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CMel.h"
#include "fatalError.h"
#include "mfccReference.h"
#include "testSupport.h"

// The features of one CMel analysis, copied out of the object.
struct melRun {
  int frames = 0;
  int vecSize = 0;
  std::vector<float> values;
  float at(int frame, int col) const { return values[static_cast<size_t>(frame) * vecSize + col]; }
};

inline melRun runMel(const std::vector<int>& samples, int sampleRate, int bits, const std::string& configPath) {
  CMel mel;
  melRun run;
  mel.wave2mfcc(samples.data(), sampleRate, bits, static_cast<int>(samples.size()), configPath.c_str(), &run.frames,
                &run.vecSize);
  run.values.assign(mel.features(), mel.features() + static_cast<size_t>(run.frames) * run.vecSize);
  return run;
}

// Float rounding stays near 1e-4; slips such as a window over n instead of n - 1 reach 1e-1.
inline void expectMatchesReference(const melRun& run, const testsupport::referenceFeatures& ref) {
  ASSERT_EQ(run.frames, ref.frames);
  ASSERT_EQ(run.vecSize, ref.vecSize);
  ASSERT_GT(run.frames, 0);
  int reported = 0;
  for (int t = 0; t < run.frames; ++t) {
    for (int c = 0; c < run.vecSize; ++c) {
      const double want = ref.at(t, c);
      if (std::fabs(run.at(t, c) - want) > 3e-4 * (1 + std::fabs(want)) && reported++ < 10) {
        ADD_FAILURE() << "frame " << t << " column " << c << ": " << run.at(t, c) << " against " << want;
      }
    }
  }
}

// Configuration files in a scratch folder, which fatal-error logs go to as well.
class melTest : public ::testing::Test {
 protected:
  melTest() { m_env.redirectTemp(m_dir.path()); }

  std::string config(const std::string& bytes) {
    std::string path = m_dir.file("config" + std::to_string(m_configs++) + ".cfg");
    testsupport::writeFile(path, bytes);
    return path;
  }

  // The text of the FatalError that action throws, or "" when it throws none.
  static std::string fatalText(const std::function<void()>& action) {
    testsupport::StdoutCapture quiet;
    try {
      action();
    } catch (const FatalError& e) {
      return e.what();
    }
    return "";
  }

  testsupport::ScratchDir m_dir;
  testsupport::EnvGuard m_env;
  int m_configs = 0;
};
