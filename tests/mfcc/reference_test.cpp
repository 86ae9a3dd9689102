// The features against an independent float64 numpy computation of the same formulas, on speech
// with noise and a stretch of digital silence.
#include <gtest/gtest.h>

#include <map>

#include "melTestUtil.h"
#include "mfccReference.h"
#include "speechFixture.h"

using namespace testsupport;

namespace {

using referenceTest = melTest;

// Speech with 0.3 s of digital zeros inserted after its first half second.
std::vector<int> speechWithSilence(int sampleRate) {
  // Kept per sample rate, so the speech is made only once per rate; each call returns a copy, so
  // the 8-bit row can change its samples without touching the cache.
  static std::map<int, std::vector<int>> made;
  auto found = made.find(sampleRate);
  if (found != made.end()) return found->second;
  std::vector<int> samples = noisySpeech(sampleRate);
  // At 16000 Hz this inserts 4800 zeros at sample 8000.
  samples.insert(samples.begin() + sampleRate / 2, static_cast<size_t>(sampleRate * 3 / 10), 0);
  return made[sampleRate] = samples;
}

// Defaults give 16-bit input at 16000 Hz; config holds the file text, empty for all defaults.
struct referenceCase {
  const char* name;
  std::string config;
  int sampleRate = 16000;
  int bits = 16;
};

TEST_F(referenceTest, FeaturesEqualTheNumpyReference) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL(python3Path());
  const referenceCase cases[] = {
      {"default MFCC_E_D_A", ""},
      {"MFCC_0_D_A", "TARGETKIND = MFCC_0_D_A\n"},
      {"MFCC_E_D", "TARGETKIND = MFCC_E_D\n"},
      {"MFCC_E", "TARGETKIND = MFCC_E\n"},
      {"MFCC_E_D_A_Z", "TARGETKIND = MFCC_E_D_A_Z\n"},
      {"power spectrum", "USEPOWER = T\n"},
      {"band 300 to 3400 Hz", "LOFREQ = 300\nHIFREQ = 3400\n"},
      {"no window", "USEHAMMING = F\n"},
      {"no pre-emphasis", "PREEMCOEF = 0\n"},
      {"no lifter", "CEPLIFTER = 0\n"},
      {"odd lifter", "CEPLIFTER = 15\n"},
      {"zero mean frames", "ZMEANSOURCE = T\n"},
      {"raw log energy", "ENORMALISE = F\n"},
      {"20 channels", "NUMCHANS = 20\n"},
      {"delta window 3, acceleration window 1", "DELTAWINDOW = 3\nACCWINDOW = 1\n"},
      {"25 ms frames", "WINDOWSIZE = 250000\n"},
      {"8000 Hz input", "", 8000},
      {"8-bit input", "", 16000, 8},
  };
  for (const referenceCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<int> samples = speechWithSilence(row.sampleRate);
    if (row.bits == 8) {
      // s >> 8 keeps the high byte of a 16-bit sample and + 128 moves it into the unsigned 8-bit
      // range: -32768 gives 0 and 0 gives 128.
      for (int& s : samples) s = (s >> 8) + 128;
    }
    // The same file path feeds both CMel and the reference, so both read identical settings.
    const std::string cfg = config(row.config);
    expectMatchesReference(runMel(samples, row.sampleRate, row.bits, cfg),
                           mfccReference(cfg, row.sampleRate, row.bits, samples));
  }
}

TEST_F(referenceTest, TheModelSetsConfigurationEqualsTheNumpyReference) {
  const std::string data = englishDataDir();
  if (data.empty()) GTEST_SKIP() << "no English data folder";
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL(python3Path());
  const std::string cfg = data + "/mfcc_0_d_z.cfg";
  std::vector<int> samples = speechWithSilence(16000);
  melRun run = runMel(samples, 16000, 16, cfg);
  // MFCC_0_D_Z gives 13 static values doubled by the deltas.
  EXPECT_EQ(run.vecSize, 26);
  expectMatchesReference(run, mfccReference(cfg, 16000, 16, samples));
}

}  // namespace
