// The features of the detected span: the cut against sox, the frame limit and empty spans.
#include <gtest/gtest.h>

#include <sstream>

#include "CMel.h"
#include "audioRead.h"
#include "fatalError.h"
#include "fatalMessage.h"
#include "recogTask.h"
#include "riffBuilder.h"
#include "signalGenerators.h"
#include "utteranceBuilder.h"

using namespace testsupport;

namespace {

// Both wave2feature and CMel read this one configuration, so the two feature vectors below can be
// compared value for value.
const std::string kConfig = projectRoot() + "/examples/words/words.cfg";

// Packs each sample as a little-endian 16-bit word into a mono 16 kHz 16-bit RIFF file; negative
// samples keep their two's-complement bits through the uint16_t cast.
std::string wave16(const std::vector<int>& samples) {
  std::string data;
  for (int v : samples) data += le16(static_cast<uint16_t>(v));
  return waveFile(1, 1, 16000, 16, data);
}

std::vector<int> fileSamples(const std::string& path) {
  int rate = 0, bits = 0, channels = 0;
  return audioRead(path.c_str(), rate, bits, channels);
}

// Parses the integer after the first "key=" and stops at the first non-digit:
// "waveBeginIndex=6400, ..." gives 6400, and a missing key gives -1.
int printedValue(const std::string& out, const std::string& key) {
  size_t at = out.find(key + "=");
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + key.size() + 1));
}

}  // namespace

TEST(RecogTaskFeatures, TheDetectedSpanIsTheSoxCutOfTheRecording) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  UtteranceSpec spec;
  spec.words = {"seven", "three"};
  spec.lead = 0.6;
  Utterance utterance = buildUtterance(spec, dir.file("spoken.wav"));
  // Without a mean the prepared samples are the samples of the file.
  std::vector<int> samples = fileSamples(utterance.wavPath);
  // The sum is kept in 64 bits so many 16-bit samples cannot overflow it; the centred samples go
  // to wave2feature and to centred.wav alike, so sox cuts exactly the input the task analysed.
  int64_t sum = 0;
  for (int v : samples) sum += v;
  const int mean = static_cast<int>(sum / static_cast<int64_t>(samples.size()));
  for (int& v : samples) v -= mean;
  writeFile(dir.file("centred.wav"), wave16(samples));

  recogParam param;
  // With useEpd set, wave2feature prints the detected span as waveBeginIndex, waveEndIndex and
  // waveBeginFrameId, which are read back from the captured output.
  param.useEpd = 1;
  param.featureConfigFile = kConfig;
  int frameNum = 0, vecSize = 0, beginFrame = 0;
  StdoutCapture capture;
  std::vector<float> features = recogTaskClass().wave2feature(param, samples.data(), static_cast<int>(samples.size()),
                                                              16000, 16, 320, 160, &frameNum, &vecSize, &beginFrame);
  std::string out = capture.finish();
  const int first = printedValue(out, "waveBeginIndex"), last = printedValue(out, "waveEndIndex");
  EXPECT_EQ(first, 160 * beginFrame);
  EXPECT_EQ(printedValue(out, "waveBeginFrameId"), beginFrame);
  // Forty frames of 160 samples are 0.4 s, short of the 0.6 s lead given to the utterance.
  EXPECT_GT(beginFrame, 40);  // the half second of silence before the speech is cut

  // The "s" suffix makes sox count in samples; the length is inclusive, so a span from 6400 to
  // 22399 keeps 22399 - 6400 + 1 = 16000 samples.
  ProcessResult cut = runProcess({"sox", dir.file("centred.wav"), dir.file("cut.wav"), "trim",
                                  std::to_string(first) + "s", std::to_string(last - first + 1) + "s"});
  ASSERT_EQ(cut.status, 0) << cut.err;
  std::vector<int> cutSamples = fileSamples(dir.file("cut.wav"));
  CMel mel;
  int soxFrames = 0, soxVecSize = 0;
  mel.wave2mfcc(cutSamples.data(), 16000, 16, static_cast<int>(cutSamples.size()), kConfig.c_str(), &soxFrames,
                &soxVecSize);
  // Asserted first so that the vector comparison below reads only frameNum * vecSize values that
  // mel holds.
  ASSERT_EQ(soxFrames, frameNum);
  ASSERT_EQ(soxVecSize, vecSize);
  // Exact float equality: the task's features on its span and CMel's features on the sox cut must
  // be identical.
  EXPECT_EQ(features, std::vector<float>(mel.features(), mel.features() + static_cast<size_t>(frameNum) * vecSize));
}

TEST(RecogTaskFeatures, FortyThousandFramesAreAcceptedAndOneMoreIsRefusedAfterTheMfcc) {
  // 25 ms windows every 10 ms: 400 + 39999 * 160 samples give 40000 frames.
  const int exact = 400 + 39999 * 160;
  // One extra hop of 160 samples lets the second call take 40001 frames from the same buffer.
  std::vector<int> samples = gaussianNoise(exact + 160, 1000, 7);
  recogParam param;
  param.featureConfigFile = kConfig;
  int frameNum = 0, vecSize = 0, beginFrame = 0;
  fatalOutcome accepted = fatalOutcomeOf([&] {
    recogTaskClass().wave2feature(param, samples.data(), exact, 16000, 16, 320, 160, &frameNum, &vecSize, &beginFrame);
  });
  EXPECT_EQ(accepted.message, "");
  EXPECT_EQ(frameNum, 40000);
  fatalOutcome refused = fatalOutcomeOf([&] {
    recogTaskClass().wave2feature(param, samples.data(), exact + 160, 16000, 16, 320, 160, &frameNum, &vecSize,
                                  &beginFrame);
  });
  EXPECT_EQ(refused.message, "frameNum = 40001 > 40000, frameNum too big!");
  // The span is printed before the frame count is refused, and the MFCC stage never announces
  // itself.
  EXPECT_NE(refused.out.find("\twaveBeginFrameId=0, waveEndFrameId="), std::string::npos);
  EXPECT_EQ(refused.out.find("Compute MFCC"), std::string::npos);
}

TEST(RecogTaskFeatures, ASpanShorterThanOneWindowHasNoFrames) {
  // 399 samples are one short of the 400-sample window, so no frame fits; the message names
  // samples 0 to 398 and the wavFile as given.
  std::vector<int> samples = tone(200, 16000, 399, 3000);
  recogParam param;
  param.featureConfigFile = kConfig;
  param.wavFile = "short.wav";
  int frameNum = 0, vecSize = 0, beginFrame = 0;
  std::string message = withLineNumbersMasked(fatalMessage([&] {
    recogTaskClass().wave2feature(param, samples.data(), 399, 16000, 16, 320, 160, &frameNum, &vecSize, &beginFrame);
  }));
  EXPECT_EQ(message, "Error: No feature frames in samples 0 to 398 of \"short.wav\" (line # in lib\\recogTask)");
}

// A missing file and a folder both fail to open; an empty name skips reading and keeps the front
// end's defaults.
TEST(RecogTaskFeatures, AConfigurationThatDoesNotOpenIsFatalAndNoneKeepsTheDefaults) {
  ScratchDir dir;
  std::vector<int> samples = tone(200, 16000, 16000, 3000);
  struct Case {
    std::string config;
    std::string message;
  } cases[] = {
      {dir.file("missing.cfg"), "Cannot open file " + dir.file("missing.cfg") + " (line 100 of lib\\utility)"},
      {dir.path(), "Cannot open file " + dir.path() + " (line 100 of lib\\utility)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    recogParam param;
    param.featureConfigFile = c.config;
    int frameNum = 0, vecSize = 0, beginFrame = 0;
    fatalOutcome outcome = fatalOutcomeOf([&] {
      recogTaskClass().wave2feature(param, samples.data(), 16000, 16000, 16, 320, 160, &frameNum, &vecSize,
                                    &beginFrame);
    });
    EXPECT_EQ(outcome.message, c.message);
    // Refused before any analysis; the defaults of the front end give 39 values per frame.
    EXPECT_EQ(outcome.out.find("waveBeginIndex") != std::string::npos, c.message.empty());
    // vecSize stays at its starting 0 when refused, since the refusal comes before any analysis.
    EXPECT_EQ(vecSize, c.message.empty() ? 39 : 0);
  }
}
