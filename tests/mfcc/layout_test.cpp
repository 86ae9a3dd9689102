// Feature rows of every size stay inside their rows, and configurations that would crash or
// give NaN are refused with the key and its value.
#include <gtest/gtest.h>

#include <algorithm>

#include "melTestUtil.h"
#include "mfccReference.h"
#include "speechFixture.h"

using namespace testsupport;

namespace {

using layoutTest = melTest;

// Expected vector width and the columns of c0 and energy for one configuration.
struct layoutCase {
  const char* config;
  int vecSize;
  int c0Column;      // -1: none
  int energyColumn;  // -1: none
};

TEST_F(layoutTest, EveryBaseSizeGetsItsOwnColumns) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL(python3Path());
  std::vector<int> samples = noisySpeech(16000);
  // Digital silence gives the energy column its floor.
  samples.insert(samples.begin() + 8000, 4800, 0);
  // Width is the base size times 1, 2 or 3 for _D and _A: 8 cepstra plus energy give 9 * 3 = 27;
  // MFCC_E_0_D_A gives (12 + 2) * 3 = 42, with c0 at 12 and energy at 13; MFCC_D gives 12 * 2 =
  // 24.
  const layoutCase cases[] = {
      {"NUMCEPS = 8\n", 27, -1, 8},
      {"NUMCEPS = 16\n", 51, -1, 16},
      {"TARGETKIND = MFCC_E_0_D_A\n", 42, 12, 13},
      {"TARGETKIND = MFCC_D\n", 24, -1, -1},
      {"TARGETKIND = MFCC_0_D_A_Z\nNUMCEPS = 5\n", 18, 5, -1},
      {"TARGETKIND = MFCC_E_D_Z\nNUMCEPS = 14\n", 30, -1, 14},
      {"TARGETKIND = MFCC_E_0\nNUMCEPS = 1\n", 3, 1, 2},
      {"TARGETKIND = MFCC_E\nNUMCEPS = 0\n", 1, -1, 0},
  };
  for (const layoutCase& row : cases) {
    SCOPED_TRACE(row.config);
    const std::string cfg = config(row.config);
    melRun run = runMel(samples, 16000, 16, cfg);
    ASSERT_EQ(run.vecSize, row.vecSize);
    CMel mel;
    mel.readConfig(cfg.c_str());
    const featureLayout layout = featureLayoutOf(mel.config());
    EXPECT_EQ(layout.c0Column, row.c0Column);
    EXPECT_EQ(layout.energyColumn, row.energyColumn);
    if (row.energyColumn >= 0) {
      // The normalised energy: 1 at the loudest frame, the floor in the silence.
      float top = -1e30f, bottom = 1e30f;
      for (int t = 0; t < run.frames; ++t) {
        top = std::max(top, run.at(t, row.energyColumn));
        bottom = std::min(bottom, run.at(t, row.energyColumn));
      }
      EXPECT_FLOAT_EQ(top, 1.0f);
      // The floor 1 - 5 * ln(10) / 10, about -0.1513, is the same one the silent frame reaches in
      // CMel_test.
      EXPECT_NEAR(bottom, -0.1513f, 1e-4);
    }
    // Every configuration's output is also compared with the external reference analysis.
    expectMatchesReference(run, mfccReference(cfg, 16000, 16, samples));
  }
}

struct refusalCase {
  std::string config;
  int sampleRate;
  std::string reason;  // "" when the configuration is accepted
};

TEST_F(layoutTest, ConfigurationsThatCannotWorkAreRefusedByKeyAndValue) {
  // Window sizes and rates count 100 ns units and are cut down to whole samples: at 16 kHz, 1000
  // gives 1.6 samples, hence 1; TARGETRATE 100 gives 0.16, hence 0; while 1250 and 625 give the
  // accepted minimums of 2 and 1. A NaN channel count is reported as 0 and 1e10 cepstra as
  // 2147483647.
  const refusalCase cases[] = {
      {"DELTAWINDOW = 0\n", 16000, "DELTAWINDOW=0, must be at least 1"},
      {"ACCWINDOW = 0\n", 16000, "ACCWINDOW=0, must be at least 1"},
      {"ACCWINDOW = -2\nTARGETKIND = MFCC_E_D_A_Z\n", 16000, "ACCWINDOW=-2, must be at least 1"},
      {"TARGETKIND = MFCC_E_A\n", 16000, "TARGETKIND has _A without _D"},
      {"WINDOWSIZE = 1000\n", 16000, "WINDOWSIZE=1000 gives 1 samples, must give at least 2"},
      {"WINDOWSIZE = -5\n", 16000, "WINDOWSIZE=-5 gives 0 samples, must give at least 2"},
      {"WINDOWSIZE = 1e20\n", 16000, "WINDOWSIZE=1e+20 gives more than 1073741824 samples"},
      {"WINDOWSIZE = nan\n", 16000, "WINDOWSIZE=nan, must be a finite number"},
      {"TARGETRATE = 100\n", 16000, "TARGETRATE=100 gives 0 samples, must give at least 1"},
      {"TARGETRATE = inf\n", 16000, "TARGETRATE=inf, must be a finite number"},
      {"HIFREQ = inf\n", 16000, "HIFREQ=inf, must be a finite number"},
      {"PREEMCOEF = -inf\n", 16000, "PREEMCOEF=-inf, must be a finite number"},
      {"NUMCHANS = 0\n", 16000, "NUMCHANS=0, must be between 1 and 32767"},
      {"NUMCHANS = 40000\n", 16000, "NUMCHANS=40000, must be between 1 and 32767"},
      {"NUMCHANS = nan\n", 16000, "NUMCHANS=0, must be between 1 and 32767"},
      {"NUMCEPS = -1\n", 16000, "NUMCEPS=-1, must be between 0 and 32767"},
      {"NUMCEPS = 1e10\n", 16000, "NUMCEPS=2147483647, must be between 0 and 32767"},
      {"", 0, "sampleRate=0, must be between 1 and 10000000"},
      {"", -8000, "sampleRate=-8000, must be between 1 and 10000000"},
      {"", 20000000, "sampleRate=20000000, must be between 1 and 10000000"},
      // Windows matter only where their coefficients are computed.
      {"DELTAWINDOW = 0\nACCWINDOW = 0\nTARGETKIND = MFCC_E\n", 16000, ""},
      {"ACCWINDOW = 0\nTARGETKIND = MFCC_E_D\n", 16000, ""},
      {"WINDOWSIZE = 1250\nTARGETRATE = 625\n", 16000, ""},
      // Without cepstra the vector holds what the qualifiers add.
      {"NUMCEPS = 0\nTARGETKIND = MFCC_E\n", 16000, ""},
      {"NUMCEPS = 0\n", 16000, ""},
  };
  // 1600 constant samples are enough for several frames whatever the configuration.
  std::vector<int> samples(1600, 100);
  for (const refusalCase& row : cases) {
    SCOPED_TRACE(row.config + " at " + std::to_string(row.sampleRate));
    const std::string cfg = config(row.config);
    // fatalText captures the fatal message, which is empty when the run is accepted.
    std::string text = fatalText([&] { runMel(samples, row.sampleRate, 16, cfg); });
    // A refusal names the whole configuration text, then the reason and the library tag.
    EXPECT_EQ(text, row.reason.empty() ? "" : "Invalid feature configuration (" + cfg + "): " + row.reason + " (lib\\CMel)");
  }
}

TEST_F(layoutTest, ARefusalLeavesThePreviousMatrix) {
  std::vector<int> samples(1600, 100);
  CMel mel;
  int frames = 0, vecSize = 0;
  mel.wave2mfcc(samples.data(), 16000, 16, 1600, config("").c_str(), &frames, &vecSize);
  // 1600 samples give (1600 - 320) / 160 + 1 = 9 frames.
  ASSERT_EQ(frames, 9);
  const std::string bad = config("NUMCEPS = -1\n");
  EXPECT_NE(fatalText([&] { mel.wave2mfcc(samples.data(), 16000, 16, 1600, bad.c_str(), &frames, &vecSize); }), "");
  // The refused call leaves the earlier frame count and width in place.
  EXPECT_EQ(mel.numFrames(), 9);
  EXPECT_EQ(mel.vecSize(), 39);
}

}  // namespace
