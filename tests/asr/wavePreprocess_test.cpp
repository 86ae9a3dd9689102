/*
 * Tests `prepare`, which takes raw samples with a rate, bit depth and channel count. It returns a
 * `Prepared` holding 16 kHz, 16-bit mono samples, the console text it printed, a fatal message,
 * warnings and adjusted parameters. The expected console lines are concatenated in the order
 * channels, bits, rate. The cases cover integer rounding in channel averaging and mean removal,
 * the length limits, the volume check as warning or rejection, and the noise-ratio decision that
 * turns spectrum subtraction on. The helpers build synthetic waves whose frame volumes are exact,
 * so each limit can be hit to the unit, and `noiseRatioOf` is also compared with a numpy model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "noiseRatio.h"
#include "preparation.h"
#include "sampleFiles.h"
#include "signalGenerators.h"
#include "testSupport.h"
#include "volumeCheck.h"

using namespace testsupport;

namespace {

// Expected volume-check texts, compared whole: they serve both as the single warning and as the
// fatal message when rejection is on.
const std::string kTooQuiet =
    "Volume check: Max volume too small. Please increase the microphone's gain. (line 324 in lib\\recogTask)";
const std::string kTooNoisy =
    "Volume check: Min volume too big. Please use a uni-directional microphone. Do not use builtin microphones of "
    "notebooks. (line 327 in lib\\recogTask)";
const std::string kSaturated =
    "Volume check: Too many saturated wave samples. Please decrease the microphone's gain. Please do not turn on "
    "gain boost. (line 330 in lib\\recogTask)";

// Console lines for each conversion; an expected output joins the ones that apply, in the order
// channels, bits, rate.
const std::string kChannelLine = "nchannels=2 ===> Average to have nchannels=1\n";
const std::string kAmplifyLine = "nbits=8 ===> Amplify to have nbits=16\n";
const std::string kResampleLine = "fs=8000 ===> Resample to have fs=16000\n";
const std::string kSubtractionLine = "Perform spectrum subtraction...\n";

// The double space after "Recording" is where the file name goes once `recogParam::wavFile` is
// set, as the named case in the length test shows.
std::string tooShort(int count) {
  return "Recording  too short: " + std::to_string(count) + " samples at 16000 Hz, at least 480 needed";
}

// The seconds arrive already formatted with three decimals, as `prepare` reports them, for example
// "3601.000".
std::string tooLong(const std::string& seconds) {
  return "Recording  too long: " + seconds + " s, at most 3600 s (57600000 samples at 16000 Hz) allowed";
}

// A fifth of silence, then a tone: it passes the volume check. Around the 8-bit silence value
// 128 when eightBit.
std::vector<int> speechLike(int rate, int count, bool eightBit = false) {
  std::vector<int> wave = tone(300, rate, count, eightBit ? 100 : 8000);
  std::fill(wave.begin(), wave.begin() + count / 5, 0);
  if (eightBit) {
    for (int& v : wave) v += 128;
  }
  return wave;
}

// Produces left, right, left, right; right is indexed by left's positions, so it must be at least
// as long as left.
std::vector<int> interleave(const std::vector<int>& left, const std::vector<int>& right) {
  std::vector<int> out;
  for (size_t i = 0; i < left.size(); ++i) out.insert(out.end(), {left[i], right[i]});
  return out;
}

// A default `recogParam` with only the wave-rejection and spectrum-subtraction switches changed.
recogParam withFlags(int useWaveReject, int useSpecSubtraction) {
  recogParam p;
  p.useWaveReject = useWaveReject;
  p.useSpecSubtraction = useSpecSubtraction;
  return p;
}

// Blocks of 160 samples alternating +-a: blocks of amplitude low, then of amplitude high. The
// 320/160 volume frames are 320 * low and 320 * high (and one between).
std::vector<int> twoLevels(int lowBlocks, int low, int highBlocks, int high) {
  std::vector<int> amplitudes(lowBlocks, low);
  amplitudes.insert(amplitudes.end(), highBlocks, high);
  // One 160-sample block per amplitude. For example twoLevels(50, 1000, 51, h) is 101 blocks, or
  // 16160 samples, which is (16160 - 320) / 160 + 1 = 100 volume frames.
  return alternatingFrames(amplitudes, 160);
}

}  // namespace

TEST(WavePreprocess, ConsoleLinesAndSampleCounts) {
  // Resampling from 8000 Hz gives 2n - 1 samples (8000 -> 15999, 800 -> 1599), while 44100 samples
  // at 44100 Hz give exactly 16000. The three-channel case holds 1802 values, so the two of the
  // incomplete last instant are dropped, leaving 600.
  struct Case {
    const char* what;
    std::vector<int> samples;
    int rate, bits, channels;
    std::string out;
    size_t count;
  } cases[] = {
      {"16-bit 16 kHz", speechLike(16000, 16000), 16000, 16, 1, "", 16000},
      {"8-bit", speechLike(16000, 16000, true), 16000, 8, 1, kAmplifyLine, 16000},
      {"8000 Hz", speechLike(8000, 8000), 8000, 16, 1, kResampleLine, 15999},
      {"44100 Hz", speechLike(44100, 44100), 44100, 16, 1, "fs=44100 ===> Resample to have fs=16000\n", 16000},
      {"stereo", interleave(speechLike(16000, 1000), speechLike(16000, 1000)), 16000, 16, 2, kChannelLine, 1000},
      {"8-bit stereo 8000 Hz", interleave(speechLike(8000, 800, true), speechLike(8000, 800, true)), 8000, 8, 2,
       kChannelLine + kAmplifyLine + kResampleLine, 1599},
      {"three channels", std::vector<int>(3 * 600 + 2, 5), 16000, 16, 3,
       "nchannels=3 ===> Average to have nchannels=1\n", 600},
  };
  for (const Case& c : cases) {
    Prepared p = prepare(c.samples, c.rate, c.bits, c.channels);
    EXPECT_EQ(p.fatal, "") << c.what;
    EXPECT_EQ(p.out, c.out) << c.what;
    EXPECT_EQ(p.samples.size(), c.count) << c.what;
    // The rate, bits and channels are compared as one vector, so a failure shows all three; the
    // output is 16000 Hz, 16-bit mono for every case.
    EXPECT_EQ(std::vector<int>({p.rate, p.bits, p.channels}), std::vector<int>({16000, 16, 1})) << c.what;
  }
}

TEST(WavePreprocess, EightBitValuesBecomeSigned) {
  // 0 .. 255 repeated; their mean after the mapping is -128, which the mean removal takes off.
  std::vector<int> wave;
  for (int i = 0; i < 1024; ++i) wave.push_back(i % 256);
  Prepared p = prepare(wave, 16000, 8, 1);
  ASSERT_EQ(p.samples.size(), wave.size());
  // Worked: 0 maps to -128 * 256 = -32768, plus 128 from mean removal, giving -32640; 255 maps to
  // 127 * 256 + 128 = 32640.
  for (size_t i = 0; i < wave.size(); ++i) ASSERT_EQ(p.samples[i], (wave[i] - 128) * 256 + 128) << i;
}

TEST(WavePreprocess, ChannelsAverageTowardZero) {
  // (3 - 4) / 2 is 0, not -1; (-3 - 4) / 2 is -3, not -4. Their mean, -3/4, truncates to 0.
  std::vector<int> wave;
  // (5 + 6) / 2 gives 5 and (-5 - 6) / 2 gives -5, so each group of four stereo instants yields 0,
  // -3, 5, -5.
  for (int i = 0; i < 120; ++i) wave.insert(wave.end(), {3, -4, -3, -4, 5, 6, -5, -6});
  wave.push_back(999);  // an incomplete last instant
  Prepared p = prepare(wave, 16000, 16, 2);
  // 120 groups of four instants make 480, exactly the shortest accepted length.
  ASSERT_EQ(p.samples.size(), 480u);
  for (size_t i = 0; i < 480; i += 4) {
    ASSERT_EQ(std::vector<int>(p.samples.begin() + i, p.samples.begin() + i + 4), (std::vector<int>{0, -3, 5, -5}));
  }
}

TEST(WavePreprocess, MeanRemoval) {
  // 200000 * 20000 overflows 32 bits.
  Prepared p = prepare(std::vector<int>(200000, 20000), 16000, 16, 1);
  // The sum here is 4,000,000,000; every sample coming out 0 shows it was not wrapped.
  EXPECT_EQ(std::count(p.samples.begin(), p.samples.end(), 0), 200000);
  // The mean, -7/3 here, is truncated toward zero.
  std::vector<int> wave(480, 0);
  // 160 of the 480 samples are -7: the sum is -1120 and -1120 / 480 truncates to -2, so -7 becomes
  // -5 and 0 becomes 2.
  for (size_t i = 0; i < wave.size(); i += 3) wave[i] = -7;
  p = prepare(wave, 16000, 16, 1);
  EXPECT_EQ(p.samples[0], -5);
  EXPECT_EQ(p.samples[1], 2);
}

TEST(WavePreprocess, TooShortOrTooLongRecordingsAreRefused) {
  // 239 samples at 8000 Hz are refused with the resampled count 477 (2n - 1), while 241 pass as
  // 481, so the minimum is checked after resampling. A lone value of a stereo pair makes zero
  // instants. At 1 Hz, 7202 stereo values are 3601 instants, or 3601 s.
  struct Case {
    const char* what;
    std::vector<int> samples;
    int rate, channels;
    std::string fatal;
  } cases[] = {
      {"empty", {}, 16000, 1, tooShort(0)},
      {"empty at 8000 Hz", {}, 8000, 1, tooShort(0)},
      {"one value of a stereo instant", {1000}, 16000, 2, tooShort(0)},
      {"479", std::vector<int>(479, 1000), 16000, 1, tooShort(479)},
      {"239 at 8000 Hz", std::vector<int>(239, 1000), 8000, 1, tooShort(477)},
      {"480", std::vector<int>(480, 1000), 16000, 1, ""},
      {"241 at 8000 Hz", std::vector<int>(241, 1000), 8000, 1, ""},
      // Refused before resampling: 3601 samples at 1 Hz would be 57,600,001 at 16000 Hz.
      {"3601 at 1 Hz", std::vector<int>(3601, 1000), 1, 1, tooLong("3601.000")},
      {"3601 stereo instants at 1 Hz", std::vector<int>(7202, 1000), 1, 2, tooLong("3601.000")},
      {"80000 at 2 Hz", std::vector<int>(80000, 1000), 2, 1, tooLong("40000.000")},
  };
  for (const Case& c : cases) EXPECT_EQ(prepare(c.samples, c.rate, 16, c.channels).fatal, c.fatal) << c.what;
  // With `wavFile` set, the name fills the gap after "Recording" in the fatal text.
  recogParam named;
  named.wavFile = "short.wav";
  EXPECT_EQ(prepare({}, 16000, 16, 1, named).fatal,
            "Recording short.wav too short: 0 samples at 16000 Hz, at least 480 needed");
}

// Each signal runs twice. With rejection off, the check's text is the only warning and `prepare`
// does not fail. With rejection on, the same text becomes the fatal message. Speech-like input
// yields neither.
TEST(WavePreprocess, VolumeCheckWarnsOrRejects) {
  struct Case {
    const char* what;
    std::vector<int> samples;
    std::string message;
  } cases[] = {
      {"silence", std::vector<int>(16000, 0), kTooQuiet},
      {"steady hum", alternatingFrames({100}, 16000), kTooNoisy},
      {"clipped", alternatingFrames({32000}, 16000), kSaturated},
      {"speech-like", speechLike(16000, 16000), ""},
  };
  for (const Case& c : cases) {
    // Flags (0, 0): no wave rejection and no spectrum subtraction.
    Prepared p = prepare(c.samples, 16000, 16, 1, withFlags(0, 0));
    EXPECT_EQ(p.fatal, "") << c.what;
    EXPECT_EQ(p.result.m_warningMessage,
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.what;
    p = prepare(c.samples, 16000, 16, 1, withFlags(1, 0));
    EXPECT_EQ(p.fatal, c.message) << c.what;
  }
}

// The file has CRLF line ends. With its thresholds, the steady hum at amplitude 100, which the
// defaults reject as too noisy, passes.
TEST(WavePreprocess, VolumeCheckReadsItsParameterFile) {
  ScratchDir dir;
  writeFile(dir.file("vol.txt"), "maxVolTh = 50\r\nminVolTh = 200\r\n");
  recogParam p = withFlags(1, 0);
  p.volCheckPrmFile = dir.file("vol.txt");
  EXPECT_EQ(prepare(alternatingFrames({100}, 16000), 16000, 16, 1, p).fatal, "");
  // A parameter file that cannot be opened is fatal, even though the wave itself would pass.
  p.volCheckPrmFile = dir.file("missing.txt");
  EXPECT_EQ(prepare(alternatingFrames({100}, 16000), 16000, 16, 1, p).fatal,
            "Cannot open file " + dir.file("missing.txt") + " (line 100 of lib\\utility)");
}

// All-zero input with subtraction allowed: subtraction runs (its console line appears), the
// too-quiet warning is still issued, and no sample becomes nonzero.
TEST(WavePreprocess, SilenceStaysSilent) {
  Prepared p = prepare(std::vector<int>(16000, 0), 16000, 16, 1, withFlags(0, 1));
  EXPECT_EQ(p.fatal, "");
  EXPECT_EQ(p.out, kSubtractionLine);
  EXPECT_EQ(p.result.m_warningMessage, std::vector<std::string>{kTooQuiet});
  ASSERT_FALSE(p.samples.empty());
  EXPECT_EQ(std::count(p.samples.begin(), p.samples.end(), 0), static_cast<long>(p.samples.size()));
  // `useDescCandidateNum` drops to 0 whenever subtraction was performed; the noise-decision test
  // checks the same pairing.
  EXPECT_EQ(p.param.useDescCandidateNum, 0);
}

// The low level is amplitude 1000 and the high one is h, so high / low is 2.354 or 2.355,
// straddling NOISE_RATIO_LIMIT. Subtraction happens only when the ratio is below the limit and
// useSpecSubtraction is 1.
TEST(WavePreprocess, NoiseDecisionAroundItsLimit) {
  // 100 frames: the 10th smallest is 320 * 1000, the 11th largest 320 * high.
  struct Case {
    int high, useSpecSubtraction;
    bool subtracted;
  } cases[] = {{2354, 0, false}, {2354, 1, true}, {2355, 0, false}, {2355, 1, false}};
  for (const Case& c : cases) {
    std::vector<int> wave = twoLevels(50, 1000, 51, c.high);
    // Frames are 320 samples hopping 160, so the 16160 samples give the 100 frames checked next.
    std::vector<int> volumes = volumeCheckFrameVolumes(wave.data(), static_cast<int>(wave.size()));
    ASSERT_EQ(volumes.size(), 100u);
    noiseRatio n = noiseRatioOf(volumes);
    EXPECT_EQ(n.low, 320 * 1000);
    EXPECT_EQ(n.high, 320 * c.high);
    // Only h = 2354 falls below the limit, which places the limit above 2.354 and at or below
    // 2.355.
    EXPECT_EQ(n.ratio < NOISE_RATIO_LIMIT, c.high == 2354);

    Prepared p = prepare(wave, 16000, 16, 1, withFlags(0, c.useSpecSubtraction));
    EXPECT_EQ(p.out, c.subtracted ? kSubtractionLine : "") << c.high;
    EXPECT_EQ(p.param.useDescCandidateNum, c.subtracted ? 0 : 1) << c.high;
    // Subtraction drops the samples after the last whole 512-sample frame.
    EXPECT_EQ(p.samples.size(), c.subtracted ? 16092u : wave.size()) << c.high;
  }
}

TEST(NoiseRatio, SmallestAndSecondLargestForFewFrames) {
  // With volumes 7 and 0, the smallest, 0, is reported as 1, so high / low stays defined: the
  // second largest, 0, over 1 gives ratio 0. For 40, 10, 30, 20 the result is 30 / 10 = 3.
  noiseRatio n = noiseRatioOf({7, 0});
  EXPECT_EQ(n.low, 1);
  EXPECT_EQ(n.high, 0);
  EXPECT_EQ(n.ratio, 0.0f);
  n = noiseRatioOf({40, 10, 30, 20});
  EXPECT_EQ(n.low, 10);
  EXPECT_EQ(n.high, 30);
  EXPECT_EQ(n.ratio, 3.0f);
}

TEST(NoiseRatio, MatchesNumpyModel) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  NoiseSource random(99);
  for (int frameNum : {2, 19, 100, 1000}) {
    // Few distinct values: ties and zeros at the percentiles.
    std::vector<int> volumes(frameNum);
    // Products of 0..6 and 0..39999 give many zeros and repeated values, which exercise tie
    // handling at the percentiles.
    for (int& v : volumes) v = static_cast<int>(random.next() % 7) * static_cast<int>(random.next() % 40000);
    writeInt32File(dir.file("v.i32"), volumes);
    ProcessResult r = runPythonScript("tests/asr/prepareOracle.py", {"noise", dir.file("v.i32")});
    ASSERT_EQ(r.status, 0) << r.err;
    noiseRatio n = noiseRatioOf(volumes);
    uint32_t ratioBits;
    // The ratio is compared through its 32-bit pattern, so the match with the script's output is
    // exact to the last bit.
    memcpy(&ratioBits, &n.ratio, 4);
    EXPECT_EQ(std::to_string(n.low) + " " + std::to_string(n.high) + " " + std::to_string(ratioBits) + "\n", r.out)
        << frameNum;
  }
}
