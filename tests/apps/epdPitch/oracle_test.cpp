/*
 * Runs the epdPitch program and a numpy model of it on the same input and requires identical
 * results. For whole recordings, the console text and all four output files must match. For raw
 * sample arrays, the frames2amdf difference rows must match. expectSameAsOracle runs the program
 * into one scratch folder and the script's "program" mode into another, then compares them file by
 * file. The "rows" mode instead reads an int32 sample file. Inputs are synthesized speech
 * resampled with sox, sawtooth bursts over pink noise, and uniform random noise. Each test first
 * names the tools it requires.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amdf.h"
#include "canonicalWav.h"
#include "epdPitchRun.h"
#include "pitchFixtures.h"
#include "sampleFiles.h"
#include "signalGenerators.h"
#include "testSupport.h"

using namespace epdpitchtest;
using namespace testsupport;

namespace {

// The script's first argument picks its mode: "program" for a whole run, "rows" for difference
// rows.
const char* const oracle = "tests/support/epdpitch_oracle.py";

// The program and the numpy model on the same file: the console and all four files, byte for
// byte. Returns the program's console.
std::string expectSameAsOracle(const std::string& wav) {
  SCOPED_TRACE(wav);
  EXPECT_TRUE(hasCanonicalHeader(wav));
  // Separate folders, so each side writes its four files without seeing the other's.
  ScratchDir ours, theirs;
  programRun run = runEpdPitch(ours.path(), {wav});
  EXPECT_EQ(run.process.status, 0) << run.process.err;
  ProcessResult model = runPythonScript(oracle, {"program", wav, theirs.path()});
  EXPECT_EQ(model.status, 0) << model.err;
  EXPECT_EQ(run.process.out, model.out);
  for (const char* name : outputNames) {
    // A file the program did not write is compared as the text "(none)".
    EXPECT_EQ(run.files[name].value_or("(none)"), readFile(theirs.file(name))) << name;
  }
  return run.process.out;
}

// ASSERT_EQ inside this void helper returns only from the helper, so the calling test goes on
// after a sox failure.
void sox(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"sox"};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessResult r = runProcess(argv);
  ASSERT_EQ(r.status, 0) << r.err;
}

TEST(epdPitchOracle, SpeechAtEveryRateAndDepth) {
  REQUIRE_TOOL("numpy");
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("espeak-ng");
  ScratchDir dir;
  const std::string speech = makeFableSpeech(dir.path(), "", 1, 3);
  expectSameAsOracle(speech);
  // 8000 Hz, unsigned 8-bit, stereo: the sample doubling, the left-channel pick and the 8-bit jump
  // weight all take part in one file.
  sox({speech, "-r", "8000", "-b", "8", "-e", "unsigned", "-c", "2", dir.file("s8.wav")});
  expectSameAsOracle(dir.file("s8.wav"));
  // The two rates that are brought down to 16000 by dropping samples.
  for (const char* rate : {"32000", "44100"}) {
    const std::string path = dir.file(std::string("s") + rate + ".wav");
    sox({speech, "-r", rate, path});
    expectSameAsOracle(path);
  }
}

TEST(epdPitchOracle, MoreThanTenSegments) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  // Bursts with pink noise below them: every frame has a volume, the quiet ones too.
  std::vector<int> wave = sawtoothBursts(12), noise = pinkNoise(static_cast<int>(wave.size()), 300, 7);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] += noise[i];
  writeCanonicalWav(dir.file("bursts.wav"), 16000, 16, 1, wave);
  // Each burst is one segment with two endpoint indices, so twelve bursts must print epCount=24.
  EXPECT_NE(expectSameAsOracle(dir.file("bursts.wav")).find("\nepCount=24\n"), std::string::npos);
}

TEST(epdPitchOracle, RandomWave) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  NoiseSource noise(21);
  std::vector<int> wave(32000);
  // Uniform over the full 16-bit range, -32768 to 32767.
  for (int& x : wave) x = static_cast<int>(noise.next() % 65536) - 32768;
  writeCanonicalWav(dir.file("random.wav"), 16000, 16, 1, wave);
  expectSameAsOracle(dir.file("random.wav"));
}

TEST(epdPitchOracle, DifferenceRowsOfFullScaleAndEightBitScaleFrames) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  NoiseSource noise(23);
  for (int scale : {1, 256}) {
    SCOPED_TRACE(scale);
    // 320 × 30 + 192 = 9792 samples, which is (9792 - 192) / 320 = 30 whole frames.
    std::vector<int> wave(320 * 30 + 192);
    // 8-bit samples arrive as (b - 128) * 256.
    for (int& x : wave) x = scale == 1 ? static_cast<int>(noise.next() % 65536) - 32768
                                       : (static_cast<int>(noise.next() % 256) - 128) * 256;
    writeInt32File(dir.file("wave.i32"), wave);
    ProcessResult model = runPythonScript(oracle, {"rows", dir.file("wave.i32"), dir.file("rows.i32")});
    ASSERT_EQ(model.status, 0) << model.err;
    // Frame size 512 and overlap 192 are the 16 kHz defaults checked in the pitchParam test.
    EXPECT_EQ(epdpitch::frames2amdf(wave.data(), static_cast<int>(wave.size()), 512, 192),
              readInt32File(dir.file("rows.i32")));
  }
}

}  // namespace
