/*
 * Drives recogTaskClass::recogWaveFile far enough to test how it reads and prepares a sound file.
 * Each test writes a WAV or FLV file, runs the call with standard output captured and the
 * temporary folder redirected, and compares the console text, the fatal message and the result. No
 * model file is given, so a run that gets through reading ends on kNoModels, and that error marks
 * a successful preparation. A reading error or a rejected recording ends with its own message
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatalError.h"
#include "flvBuilder.h"
#include "recogTask.h"
#include "riffBuilder.h"
#include "signalGenerators.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// After the preparation the run goes on to the models, which these tests do not name.
const char kNoModels[] =
    "Error in reading \"\": The only allowed extension are \"mac\" and \"macb\" (line 34 of lib\\macro) \n";

struct TaskRun {
  std::string out;  // with the timing masked as "T sec:"
  std::string fatal;
  mlfClass result;
};

// The capture is finished after the catch, so output printed before a FatalError is kept. The text
// up to the error-log notice is kept, or all of it when that notice is absent.
TaskRun recogWaveFile(recogParam param) {
  // A language that needs no further file key, so that the run goes on to the models.
  if (param.language.empty()) param.language = "english";
  TaskRun run;
  ScratchDir temp;
  EnvGuard env;
  env.redirectTemp(temp.path());
  StdoutCapture out;
  try {
    recogTaskClass().recogWaveFile(param, run.result);
  } catch (const FatalError& e) {
    run.fatal = e.what();
  }
  std::string text = out.finish();
  run.out = maskTimings(text.substr(0, text.find("\nSaved error log")));
  return run;
}

std::string wave16(const std::vector<int>& samples, uint32_t rate) {
  std::string data;
  // Each value is cast to 16 bits, so negative samples are stored in two's complement.
  for (int v : samples) data += le16(static_cast<uint16_t>(v));
  return waveFile(1, 1, rate, 16, data);
}

}  // namespace

TEST(RecogWaveFile, ReadsAndPreparesThenLoadsTheModels) {
  ScratchDir dir;
  std::vector<int> samples = tone(300, 8000, 8000, 8000);
  std::fill(samples.begin(), samples.begin() + 1000, 0);
  writeFile(dir.file("tone.wav"), wave16(samples, 8000));
  recogParam p;
  p.wavFile = dir.file("tone.wav");
  TaskRun run = recogWaveFile(p);
  // An 8000 Hz file is resampled to 16000 Hz before the timing line and draws no volume warning.
  EXPECT_EQ(run.out, "fs=8000 ===> Resample to have fs=16000\nT sec: Read wave file \"" + p.wavFile + "\"\n");
  EXPECT_EQ(run.fatal, kNoModels);
  EXPECT_TRUE(run.result.m_warningMessage.empty());
}

TEST(RecogWaveFile, VolumeWarningStaysInTheResult) {
  ScratchDir dir;
  // One second of zeros at 16000 Hz trips the volume check.
  writeFile(dir.file("silence.wav"), wave16(std::vector<int>(16000, 0), 16000));
  recogParam p;
  p.wavFile = dir.file("silence.wav");
  const std::string tooQuiet =
      "Volume check: Max volume too small. Please increase the microphone's gain. (line 324 in lib\\recogTask)";
  TaskRun run = recogWaveFile(p);
  EXPECT_EQ(run.out, "T sec: Read wave file \"" + p.wavFile + "\"\n");
  EXPECT_EQ(run.fatal, kNoModels);
  EXPECT_EQ(run.result.m_warningMessage, std::vector<std::string>{tooQuiet});
  // Rejected: the run ends before the timing line.
  p.useWaveReject = 1;
  run = recogWaveFile(p);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.fatal, tooQuiet);
}

// Nellymoser decodes to 16-bit values: an FLV declared 8-bit is not amplified.
TEST(RecogWaveFile, FlvSamplesAreNeverAmplified) {
  ScratchDir dir;
  const std::string blocks = pseudoRandomBytes(64 * 100, 11);
  for (uint8_t flags : {0x52, 0x50}) {
    SCOPED_TRACE(static_cast<int>(flags));
    recogParam p;
    p.wavFile = dir.file("clip.flv");
    writeFile(p.wavFile, FlvBuilder().audio(flags, blocks).bytes());
    TaskRun run = recogWaveFile(p);
    EXPECT_EQ(run.out, "fs=8000 ===> Resample to have fs=16000\nT sec: Read wave file \"" + p.wavFile + "\"\n");
    EXPECT_EQ(run.fatal, kNoModels);
  }
}

TEST(RecogWaveFile, ReadingErrorsEndTheRun) {
  ScratchDir dir;
  recogParam p;
  // An empty file name has no extension to choose a reader by.
  EXPECT_EQ(recogWaveFile(p).fatal, "Cannot read audio file \"\" based on its extension name...");
  p.wavFile = dir.file("missing.wav");
  EXPECT_EQ(recogWaveFile(p).fatal, "Can't open wave file " + p.wavFile + " (line 24 in lib\\audioFile)");
}
