// The preparation of recordings made by sox, ffmpeg and espeak-ng, against the tools' own
// conversions and a numpy model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "audioRead.h"
#include "epdByVol.h"
#include "flvBuilder.h"
#include "frameGeometry.h"
#include "mediaTools.h"
#include "preparation.h"
#include "sampleFiles.h"
#include "speechFixtures.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// A mono 16-bit tone of count samples made by sox, without dither.
std::string soxTone(const std::string& path, int rate, int count, const std::string& freq = "200") {
  // The s suffix makes the length a count of samples, and vol 0.5 halves the amplitude so the sine
  // stays clear of clipping.
  runOrThrow({"sox", "-D", "-n", "-r", std::to_string(rate), "-c", "1", "-b", "16", path, "synth",
              std::to_string(count) + "s", "sine", freq, "vol", "0.5"});
  return path;
}

std::string toolOutput(const std::vector<std::string>& argv) {
  ProcessResult r = runProcess(argv);
  // Both streams are joined because sox stat reports on stderr while soxi writes to stdout, so one
  // helper serves both.
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed: " + r.err);
  return r.out + r.err;
}

// A value of "sox f -n stat", such as "Mean    amplitude", times 32768.
double soxStat(const std::string& path, const std::string& name) {
  std::string stat = toolOutput({"sox", path, "-n", "stat"});
  // The number right after the colon is parsed, and stod skips the spaces before it; a Mean
  // amplitude of 0.2 gives 0.2 * 32768 = 6553.6 in 16-bit sample units.
  size_t at = stat.find(name + ":");
  if (at == std::string::npos) throw std::runtime_error("no " + name + " in " + stat);
  return std::stod(stat.substr(at + name.size() + 1)) * 32768;
}

std::vector<int> soxRaw16(const std::string& path) {
  std::string raw = path + ".raw";
  // Converting to headerless signed 16-bit gives sox's own decode of the input, whatever its bit
  // depth or encoding.
  runOrThrow({"sox", path, "-t", "raw", "-e", "signed", "-b", "16", raw});
  return readS16File(raw);
}

int numpyTruncatedMean(const std::vector<int>& values, const ScratchDir& dir) {
  // The values reach the Python oracle as an int32 file, and the script's stdout is parsed as one
  // integer.
  writeInt32File(dir.file("mean.i32"), values);
  ProcessResult r = runPythonScript("tests/asr/prepareOracle.py", {"mean", dir.file("mean.i32")});
  if (r.status != 0) throw std::runtime_error(r.err);
  return std::stoi(r.out);
}

double rms(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v * v;
  // On an empty vector this divides zero by zero and gives NaN.
  return std::sqrt(sum / static_cast<double>(values.size()));
}

}  // namespace

TEST(PreparationCrossCheck, ResampledCountsAndValuesFollowSox) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  for (int rate : {8000, 11025, 22050, 44100, 48000}) {
    for (int count : {2000, 7777, 24001}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(count) + " samples");
      std::string in = soxTone(dir.file("in.wav"), rate, count);
      // sox's conversion to 16000 Hz is the reference, and soxi -s gives its length in samples.
      runOrThrow({"sox", "-D", in, "-r", "16000", dir.file("out.wav")});
      int soxCount = std::stoi(toolOutput({"soxi", "-s", dir.file("out.wav")}));
      Prepared p = prepareFile(in);
      ASSERT_EQ(p.fatal, "");
      // A tolerance of 1 lets the two output lengths differ by one sample.
      EXPECT_NEAR(static_cast<double>(p.samples.size()), soxCount, 1);
      // Only the longest tone is compared value by value, so the 800-sample margins at each end
      // still leave a long middle.
      if (count != 24001) continue;
      // Away from the ends, where sox's filter starts and stops.
      std::vector<int> sox = soxRaw16(dir.file("out.wav"));
      std::vector<double> diff, signal;
      // The bound uses the shorter output less 800, so a length that differs by one never reads
      // past either vector.
      for (size_t i = 800; i + 800 < std::min(sox.size(), p.samples.size()); ++i) {
        diff.push_back(p.samples[i] - sox[i]);
        signal.push_back(sox[i]);
      }
      // The difference must stay under 1% of the signal's RMS.
      EXPECT_LT(rms(diff), 0.01 * rms(signal));
    }
  }
}

TEST(PreparationCrossCheck, DcOffsetIsRemovedAsTheTruncatedMean) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  std::string tone = soxTone(dir.file("tone.wav"), 16000, 16001, "173");
  // Shifts of 0.2 and -0.3 of full scale test both signs, and 0.0007 is about 0.0007 * 32768 = 23
  // units, a small offset.
  for (std::string shift : {"0.2", "-0.3", "0.0007"}) {
    SCOPED_TRACE("dcshift " + shift);
    std::string shifted = dir.file("shifted.wav");
    runOrThrow({"sox", "-D", tone, shifted, "dcshift", shift});
    std::vector<int> raw = soxRaw16(shifted);
    Prepared p = prepareFile(shifted);
    ASSERT_EQ(p.samples.size(), raw.size());
    // The file is already 16000 Hz mono 16-bit, so the lengths match and the removed offset can be
    // read from the first sample; the loop below checks every sample moved by the same amount.
    int removed = raw[0] - p.samples[0];
    EXPECT_EQ(removed, numpyTruncatedMean(raw, dir));
    // sox's mean is a fraction, so it is matched only within 1.
    EXPECT_NEAR(removed, soxStat(shifted, "Mean    amplitude"), 1);
    for (size_t i = 0; i < raw.size(); ++i) ASSERT_EQ(p.samples[i], raw[i] - removed) << i;
    double sum = 0;
    for (int v : p.samples) sum += v;
    // After removal the mean must be under one unit, the most a truncated mean can leave.
    EXPECT_LT(std::abs(sum / static_cast<double>(p.samples.size())), 1);
  }
}

TEST(PreparationCrossCheck, EightBitFileEqualsSoxsSixteenBitDecode) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  std::string tone = soxTone(dir.file("tone.wav"), 16000, 12000);
  std::string eightBit = dir.file("tone8.wav");
  // dcshift 0.1 during the conversion to unsigned 8-bit gives the file a mean the preparation must
  // remove.
  runOrThrow({"sox", "-D", tone, "-e", "unsigned", "-b", "8", eightBit, "dcshift", "0.1"});
  // sox widens each 8-bit value to the 16-bit scale, and the amplified samples must equal it
  // exactly after the mean is removed.
  std::vector<int> decoded = soxRaw16(eightBit);
  int mean = numpyTruncatedMean(decoded, dir);
  Prepared p = prepareFile(eightBit);
  EXPECT_EQ(p.out, "nbits=8 ===> Amplify to have nbits=16\n");
  ASSERT_EQ(p.samples.size(), decoded.size());
  for (size_t i = 0; i < decoded.size(); ++i) ASSERT_EQ(p.samples[i], decoded[i] - mean) << i;
  auto [low, high] = std::minmax_element(p.samples.begin(), p.samples.end());
  // Adding the mean back undoes the offset removal, so the extremes are matched against sox's stat
  // extremes in 16-bit units.
  EXPECT_NEAR(*high + mean, soxStat(eightBit, "Maximum amplitude"), 1);
  EXPECT_NEAR(*low + mean, soxStat(eightBit, "Minimum amplitude"), 1);
}

TEST(PreparationCrossCheck, StereoMatchesNumpyModel) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  std::string stereo = dir.file("stereo.wav");
  // The two channels hold different frequencies, so keeping only one channel would not match the
  // averaged model.
  runOrThrow({"sox", "-D", "-n", "-r", "16000", "-c", "2", "-b", "16", stereo, "synth", "1", "sine", "200", "sine",
              "317", "vol", "0.4", "dcshift", "-0.05"});
  writeInt32File(dir.file("stereo.i32"), soxRaw16(stereo));
  // The interleaved samples go to the oracle with a channel count of 2, and its mono result is
  // compared exactly.
  ProcessResult r = runPythonScript("tests/asr/prepareOracle.py",
                                    {"downmix", dir.file("stereo.i32"), "2", dir.file("mono.i32")});
  ASSERT_EQ(r.status, 0) << r.err;
  Prepared p = prepareFile(stereo);
  EXPECT_EQ(p.out, "nchannels=2 ===> Average to have nchannels=1\n");
  EXPECT_EQ(p.samples, readInt32File(dir.file("mono.i32")));
}

// An FLV whose flags declare 8-bit samples still holds 16-bit values: it reports 8 bits and is
// not amplified.
TEST(PreparationCrossCheck, FlvDeclaredEightBitIsNotAmplified) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("ffmpeg");
  ScratchDir dir;
  std::string flv = makeNellymoserFlv(dir.path(), makeSourceWave(dir.path(), "sweep", 1), 22050);
  // 0x6A (Nellymoser, 22 kHz, 16-bit, mono) becomes 0x68 in every audio tag.
  int audioTags = 0;
  std::string flv8 = dir.file("declared8.flv");
  writeFile(flv8, withAudioFlags(readFile(flv), 0x68, audioTags));
  // A count above zero shows the rewrite touched at least one audio tag.
  ASSERT_GT(audioTags, 0);

  std::vector<int> read16, read8, prepared16, prepared8;
  // Both files take the same steps, and the pointers collect each one's read and prepared samples
  // for the comparisons after the loop.
  for (auto [path, read, prepared, declared] :
       {std::tuple{flv, &read16, &prepared16, 16}, std::tuple{flv8, &read8, &prepared8, 8}}) {
    int rate = 0, bits = 0, channels = 0;
    *read = audioRead(path.c_str(), rate, bits, channels);
    EXPECT_EQ(bits, declared) << path;
    Prepared p = prepareFile(path);
    EXPECT_EQ(p.out, "fs=22050 ===> Resample to have fs=16000\n") << path;
    // audioRead reports the declared bits, yet only the resample line is printed and bits ends at
    // 16, so no amplification ran.
    EXPECT_EQ(p.bits, 16) << path;
    *prepared = p.samples;
  }
  EXPECT_EQ(read8, read16);
  ASSERT_FALSE(read8.empty());
  // Values beyond 1000 in either direction can't come from 8-bit samples, so the decoder kept
  // 16-bit values.
  EXPECT_GT(*std::max_element(read8.begin(), read8.end()), 1000);
  EXPECT_LT(*std::min_element(read8.begin(), read8.end()), -1000);
  EXPECT_FALSE(prepared16.empty());
  EXPECT_EQ(prepared8, prepared16);
}

// espeak-ng speech padded with silence, as 22050 Hz 16-bit mono and as 8000 Hz 8-bit stereo:
// prepared without a warning, its end points span the speech.
TEST(PreparationCrossCheck, SpeechEndPointsAfterThePreparation) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  SpeechRecording rec = makeSpeechRecording(dir.path());
  std::string eightBitStereo = dir.file("speech8.wav");
  // The second copy is taken down to 8000 Hz, unsigned 8-bit and two channels, so its preparation
  // has more steps to go through before end-point detection.
  runOrThrow({"sox", "-D", rec.path, "-r", "8000", "-b", "8", "-e", "unsigned", "-c", "2", eightBitStereo});
  recogParam param;
  param.useWaveReject = 1;
  param.useSpecSubtraction = 0;
  for (const std::string& path : {rec.path, eightBitStereo}) {
    SCOPED_TRACE(path);
    Prepared p = prepareFile(path, param);
    ASSERT_EQ(p.fatal, "");
    // With useWaveReject set, an empty m_warningMessage shows the prepared recording raised no
    // warning.
    EXPECT_TRUE(p.result.m_warningMessage.empty());
    epdParam prm;
    epdParamSet(16000, prm);
    // End points are found on the prepared 16000 Hz samples, so sample indices divided by 16000
    // give seconds.
    std::vector<segment> segments = epdByVolHod(p.samples.data(), static_cast<int>(p.samples.size()), 16000, prm);
    ASSERT_FALSE(segments.empty());
    double begin = frameIndex2sampleIndex(segments.front().begin, prm.frameSize, prm.overlap) / 16000.0;
    double end = frameIndex2sampleIndex(segments.back().end, prm.frameSize, prm.overlap) / 16000.0;
    // Both ends must fall within 50 ms of where the speech begins and ends in the padded
    // recording.
    EXPECT_NEAR(begin, rec.speechBegin, 0.05);
    EXPECT_NEAR(end, rec.speechEnd, 0.05);
    for (const segment& s : segments) {
      double segmentBegin = frameIndex2sampleIndex(s.begin, prm.frameSize, prm.overlap) / 16000.0;
      double segmentEnd = frameIndex2sampleIndex(s.end, prm.frameSize, prm.overlap) / 16000.0;
      // Each segment must overlap the speech span, so none lies wholly in the padding silence.
      EXPECT_FALSE(segmentEnd < rec.speechBegin || segmentBegin > rec.speechEnd) << s.begin << "-" << s.end;
    }
  }
}
