// The pure helpers of the recognition task and the whole-utterance volume and pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "fatalMessage.h"
#include "frameGeometry.h"
#include "netPrepare.h"
#include "outputNames.h"
#include "recogCore.h"
#include "recogStrings.h"
#include "recogTask.h"
#include "signalGenerators.h"
#include "volumePitch.h"
#include "wave2feature.h"

using namespace testsupport;

// The expected pairs show the arena as five times the candidate number in mode 1 and a hundred
// times in mode 3, as 300 gives 30000; in mode 1 five successors give 4 * 5 = 20, a maximum of 10
// cuts that to 10, and a maximum of 0 or below gives 0 for both.
TEST(RecogTaskHelpers, CandidateNumbersFromTheLargestSuccessorCount) {
  struct Case {
    int successors, minCandidates, maxCandidates, mode, candidates, arena;
  } cases[] = {
      {3, 0, 5000, 1, 100, 500},   {4, 0, 5000, 1, 100, 500},   {5, 0, 5000, 1, 20, 100},
      {5, 0, 10, 1, 10, 50},       {30, 0, 300, 3, 300, 30000}, {0, 0, 5000, 3, 100, 10000},
      {0, 0, 5000, 1, 100, 500},   {7, 0, 0, 1, 0, 0},          {7, 0, -5, 1, 0, 0},
      {7, 0, -5, 3, 0, 0},
      // A minimum raises the net-shape number; the maximum still caps it.
      {5, 200, 5000, 1, 200, 1000}, {5, 200, 150, 1, 150, 750},  {3, 1000, 1000, 1, 1000, 5000},
      {30, 1000, 5000, 3, 1000, 100000}, {30, 500, 5000, 3, 600, 60000}, {5, 20, 5000, 1, 20, 100},
      {5, 19, 5000, 1, 20, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("m=" + std::to_string(c.successors) + " min=" + std::to_string(c.minCandidates) +
                 " max=" + std::to_string(c.maxCandidates) + " mode=" + std::to_string(c.mode));
    int candidates = -1, arena = -1;
    candidateNumbers(c.successors, c.minCandidates, c.maxCandidates, c.mode, &candidates, &arena);
    EXPECT_EQ(candidates, c.candidates);
    EXPECT_EQ(arena, c.arena);
  }
}

// In mode 3, 2^27 successors reach the maximum of 2147483647 candidates, whose arena of 100 *
// 2147483647 = 214748364700 slots cannot be an int, so the call is fatal.
TEST(RecogTaskHelpers, AnArenaBeyondIntIsRefused) {
  int candidates = 0, arena = 0;
  std::string message = withLineNumbersMasked(
      fatalMessage([&] { candidateNumbers(1 << 27, 0, INT32_MAX, 3, &candidates, &arena); }));
  EXPECT_EQ(message,
            "Error: candidate number 2147483647 needs an arena of 214748364700 slots, more than 2147483647 (line # in "
            "lib\\recogTask)");
  // Outside keyword mode 4 * m and 5 * c are formed in 64 bits as well.
  message =
      withLineNumbersMasked(fatalMessage([&] { candidateNumbers(INT32_MAX, 0, INT32_MAX, 1, &candidates, &arena); }));
  EXPECT_EQ(message,
            "Error: candidate number 2147483647 needs an arena of 10737418235 slots, more than 2147483647 (line # in "
            "lib\\recogTask)");
  // With the maximum at 2147483647 / 5 = 429496729, the arena 429496729 * 5 = 2147483645 fits, so
  // the same successor count is accepted.
  candidateNumbers(INT32_MAX, 0, INT32_MAX / 5, 1, &candidates, &arena);
  EXPECT_EQ(candidates, INT32_MAX / 5);
  EXPECT_EQ(arena, INT32_MAX / 5 * 5);
}

// The XML name is joined to outputDir with a slash, and both sides are normalised before being
// compared with the files the run writes; the comparison is case sensitive, as Score.txt passes,
// and a subfolder or an extra suffix makes a different path.
TEST(RecogTaskHelpers, TheXmlResultMayNotTakeTheNameOfAnotherOutput) {
  struct Case {
    const char* outputDir;
    const char* xmlFile;
    const char* taken;  // the other output it names; nullptr: accepted
  } cases[] = {
      {"out", "score.txt", "out/score.txt"},
      {"out", "recogResult.txt", "out/recogResult.txt"},
      {"out", "./score.txt", "out/score.txt"},
      {"out/", "sub/../output.net", "out//output.net"},
      {"out", "output.netb", "out/output.netb"},
      {"/tmp/out", "confusingPath.txt", "/tmp/out/confusingPath.txt"},
      {"out", "output.nt", "out/output.nt"},
      {"out", "output.syl", "out/output.syl"},
      {"out", "output.dic", "out/output.dic"},
      {"out", "output.net", "out/output.net"},
      {"out", "output.wpa", "out/output.wpa"},
      // Both sides are normalised: the folder as written, as well as the name.
      {"out/.", "score.txt", "out/./score.txt"},
      {"out/sub/..", "output.dic", "out/sub/../output.dic"},
      {"out/./sub/..", "../out/output.wpa", "out/./sub/../output.wpa"},
      {"out", "result.xml", nullptr},
      {"out", "sub/score.txt", nullptr},  // the whole path counts, not its file name
      {"out/sub/..", "sub/output.dic", nullptr},
      {"out", "output.xml", nullptr},
      {"out", "score.txt.xml", nullptr},
      {"out", "Score.txt", nullptr},
      {"out", "", nullptr},
      {"", "score.txt", nullptr},  // nothing is written without an output folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outputDir) + " " + c.xmlFile);
    recogParam param;
    // Defaults are set first, so only the two names vary between cases.
    recogParamSetDefaults(param);
    param.outputDir = c.outputDir;
    param.outputXmlFile = c.xmlFile;
    std::string message = withLineNumbersMasked(fatalMessage([&] { checkXmlFileNameIsFree(param); }));
    if (c.taken == nullptr) {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_EQ(message, std::string("Error: outputXmlFile \"") + c.xmlFile + "\" names \"" + c.taken +
                             "\", which the run writes itself (line # in lib\\recogTask)");
    }
  }
}

// The expected spans fit frame = sample / 160 taken to the nearest frame: 2687 / 160 = 16.8 gives
// frame 17 and first sample 17 * 160 = 2720, and 12671 / 160 = 79.2 gives frame 79 and last sample
// 79 * 160 + 319 = 12959; where that last sample would pass the end, as 100 * 160 + 319 would, it
// is clipped to 15999.
TEST(RecogTaskHelpers, FeatureSpanOnTheFrameGrid) {
  struct Case {
    const char* name;
    int beginSample, endSample, sampleCount;
    featureSpan expected;
  } cases[] = {
      {"no end points", 0, 15999, 16000, {0, 100, 0, 15999}},
      {"end-point frames 10-49", frameIndex2sampleIndex(10, 256, 0), frameIndex2sampleIndex(49, 256, 0), 40000,
       {17, 79, 2720, 12959}},
      {"last frame near the end", 1000, 15950, 16000, {6, 100, 960, 15999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    featureSpan span = featureSpanOf(c.beginSample, c.endSample, c.sampleCount, 320, 160);
    EXPECT_EQ(span.beginFrame, c.expected.beginFrame);
    EXPECT_EQ(span.endFrame, c.expected.endFrame);
    EXPECT_EQ(span.firstSample, c.expected.firstSample);
    EXPECT_EQ(span.lastSample, c.expected.lastSample);
  }
  // Frame i on a 256-sample grid maps to sample i * 256 + 127: frame 10 gives 2687 and frame 49
  // gives 12671.
  EXPECT_EQ(frameIndex2sampleIndex(10, 256, 0), 2687);
  EXPECT_EQ(frameIndex2sampleIndex(49, 256, 0), 12671);
}

// For japanese and taiwanese the count comes from the syllable line's items before the tab, not
// from the number after it: sil-ka--o-sil gives ka and o, so 2, and the second line gives ka, o
// and ri, so 3; a sylIndex of -1 returns the identified count, and french gives 0.
TEST(RecogTaskHelpers, ActualSyllableCountByLanguage) {
  textClass text;
  // 0xa7 0x41 0xa6 0x6e 0xb6 0xdc: three Big5 characters.
  text.m_txtVs = {"A  B", "\xa7\x41\xa6\x6e\xb6\xdc", "x"};
  text.m_txtVsNormalized = {"a  b", "\xa7\x41\xa6\x6e\xb6\xdc", "x"};
  text.m_sylVs = {"sil-ka--o-sil\t2", "ka-sp-o-sp-ri-fillerV\t2"};
  struct Case {
    const char* language;
    int textIndex, sylIndex, identified, expected;
  } cases[] = {
      {"english", 0, 0, 9, 3},   {"chinese", 1, 0, 9, 3},   {"japanese", 2, 0, 9, 2},
      {"taiwanese", 2, 0, 9, 2}, {"japanese", 2, -1, 4, 4}, {"french", 0, 0, 9, 0},
      {"japanese", 2, 1, 9, 3},  {"taiwanese", 2, 1, 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.sylIndex));
    EXPECT_EQ(actualSylNum(text, c.language, c.textIndex, c.sylIndex, c.identified), c.expected);
  }
}

// Joining keeps empty items, so two separators meet; the syllable count leaves out sil, SIL, sp,
// empty items, filler, fillerC and fillerV, but counts Filler and fillers, which differ in case or
// spelling.
TEST(RecogTaskHelpers, JoinAndSyllableItemCount) {
  struct Case {
    std::vector<std::string> list;
    std::string joined;
    int syllables;
  } cases[] = {
      {{}, "", 0},
      {{"a"}, "a", 1},
      {{"a", "b"}, "a#b", 2},
      {{"sil", "SIL", "", "sp"}, "sil#SIL##sp", 2},
      // The padded path of a three-word assessment, and the same path without its middle word.
      {{"sil", "w1", "sp", "w2", "sp", "w3", "sil"}, "sil#w1#sp#w2#sp#w3#sil", 3},
      {{"w1", "sp", "sp", "w3"}, "w1#sp#sp#w3", 2},
      {{"filler", "fillerC", "fillerV", "Filler", "fillers"}, "filler#fillerC#fillerV#Filler#fillers", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strVec2str(c.list, "#"), c.joined);
    EXPECT_EQ(syllableItemCount(c.list), c.syllables);
  }
}

// The mean is subtracted and the largest magnitude scaled to 32768: 1003, -500, -500 has mean 1,
// giving 1002, -501, -501 and then 32768, -16384, -16384; in 3, -3, 1, -1 the 1 becomes 32768 / 3
// = 10922.7, rounded to 10923.
TEST(RecogTaskHelpers, PitchWorkingCopyIsCentredAndPeakNormalised) {
  struct Case {
    std::vector<int> samples, expected;
    bool peakIsZero;
  } cases[] = {
      {{1000, -500, -500}, {32768, -16384, -16384}, false},
      {{3, -3, 1, -1}, {32768, -32768, 10923, -10923}, false},
      {{1003, -500, -500}, {32768, -16384, -16384}, false},
      {{0, 0, 0}, {0, 0, 0}, true},
      {{7, 7}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    // The flag starts opposite to the expected value, so the call has to write it.
    bool peakIsZero = !c.peakIsZero;
    EXPECT_EQ(pitchWorkingCopy(c.samples.data(), static_cast<int>(c.samples.size()), 16, &peakIsZero), c.expected);
    EXPECT_EQ(peakIsZero, c.peakIsZero);
  }
}

namespace {

// Two adjacent nodes, frames 0 to firstEnd and firstEnd + 1 to secondEnd, each holding one phone
// over the same frames, so per-phone values can be compared with the node's.
mlfClass twoNodes(int firstEnd, int secondEnd) {
  mlfClass result;
  result.m_node.resize(2);
  result.m_node[0].begin = 0;
  result.m_node[0].end = firstEnd;
  result.m_node[1].begin = firstEnd + 1;
  result.m_node[1].end = secondEnd;
  for (mlfNode& node : result.m_node) {
    node.phone.resize(1);
    node.phone[0].begin = node.begin;
    node.phone[0].end = node.end;
  }
  return result;
}

ptParam pitchParam() {
  ptParam pt;
  // Pitch parameters for 16 kHz, 16-bit audio, with volume and clarity thresholding turned off.
  ptParamSet(pt, 16000, 16, 1, "");
  pt.volThresholding = 0;
  pt.clarityThresholding = 0;
  return pt;
}

}  // namespace

TEST(RecogTaskVolumePitch, EveryNodeAndPhoneGetsOneValuePerFrameAndFramesPastTheEndRepeatTheLast) {
  // 90 pitch frames of 640 samples with a hop of 160.
  const int sampleCount = 160 * 89 + 640;
  // A 220 Hz tone with its second and third harmonics, as a voice has them.
  std::vector<int> samples = tone(220, 16000, sampleCount, 6000);
  const std::vector<int> h2 = tone(440, 16000, sampleCount, 3000), h3 = tone(660, 16000, sampleCount, 2000);
  for (int i = 0; i < sampleCount; ++i) samples[i] += h2[i] + h3[i];
  // The second node runs to frame 99, ten frames past the last pitch frame 89, so its values at
  // indices 40 to 49 must repeat index 39.
  mlfClass result = twoNodes(49, 99);
  ptParam pt = pitchParam();
  // computeVolumePitch takes pt by reference and leaves the narrowed search range in minPitch and
  // maxPitch.
  recogTaskClass().computeVolumePitch(samples.data(), sampleCount, pt, result);
  for (const mlfNode& node : result.m_node) {
    const size_t frames = static_cast<size_t>(node.end - node.begin + 1);
    EXPECT_EQ(node.volume.size(), frames);
    EXPECT_EQ(node.pitch.size(), frames);
    EXPECT_EQ(node.phone[0].volume, node.volume);
    EXPECT_EQ(node.phone[0].pitch, node.pitch);
  }
  const mlfNode& second = result.m_node[1];
  for (int f = 90; f <= 99; ++f) {
    EXPECT_EQ(second.volume[f - 50], second.volume[89 - 50]);
    EXPECT_EQ(second.pitch[f - 50], second.pitch[89 - 50]);
  }
  // 57 is 220 Hz on the semitone scale where 440 Hz is 69; 45 and 69 lie 12 semitones on either
  // side.
  EXPECT_NEAR(second.pitch[20], 57.0f, 0.5f);
  // The second pass searched one octave each way of the first pass's median.
  EXPECT_NEAR(pt.minPitch, 45.0f, 0.5f);
  EXPECT_NEAR(pt.maxPitch, 69.0f, 0.5f);
}

TEST(RecogTaskVolumePitch, ShortAndFlatRecordingsGiveZeroPitch) {
  struct Case {
    const char* name;
    std::vector<int> samples;
  } cases[] = {{"600 samples", tone(220, 16000, 600, 8000)}, {"zeros", std::vector<int>(16000, 0)},
               {"constant", std::vector<int>(16000, 123)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mlfClass result = twoNodes(9, 19);
    ptParam pt = pitchParam();
    const float minPitch = pt.minPitch, maxPitch = pt.maxPitch;
    recogTaskClass().computeVolumePitch(c.samples.data(), static_cast<int>(c.samples.size()), pt, result);
    for (const mlfNode& node : result.m_node) {
      EXPECT_EQ(node.volume.size(), static_cast<size_t>(node.end - node.begin + 1));
      EXPECT_EQ(node.pitch, std::vector<float>(node.pitch.size(), 0.0f));
      EXPECT_EQ(node.phone[0].pitch.size(), node.pitch.size());
      // All-zero and constant input must still give volumes that are not NaN.
      for (float v : node.volume) EXPECT_FALSE(std::isnan(v));
    }
    // No voiced frame: the range was not narrowed.
    EXPECT_EQ(pt.minPitch, minPitch);
    EXPECT_EQ(pt.maxPitch, maxPitch);
  }
}

// Each geometry needs an overlap of at least 0 and below frameSize; the check runs before framing,
// so even 600 samples reach it.
TEST(RecogTaskVolumePitch, ABrokenFrameGeometryIsRefusedBeforeAnyFrame) {
  struct Case {
    int frameSize, overlap;
    const char* message;
  } cases[] = {
      {INT32_MIN, 480, "overlap=480 must be below frameSize=-2147483648"},
      {640, INT32_MIN, "overlap=-2147483648 must be at least 0"},
      {-1, 480, "overlap=480 must be below frameSize=-1"},
      {0, 0, "overlap=0 must be below frameSize=0"},
      {640, 640, "overlap=640 must be below frameSize=640"},
  };
  // 600 samples are less than one default frame: no frame would reach the pitch tracker's check.
  const std::vector<int> samples = tone(220, 16000, 600, 8000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    mlfClass result = twoNodes(9, 19);
    ptParam pt = pitchParam();
    pt.frameSize = c.frameSize;
    pt.overlap = c.overlap;
    std::string message = withLineNumbersMasked(fatalMessage(
        [&] { recogTaskClass().computeVolumePitch(samples.data(), static_cast<int>(samples.size()), pt, result); }));
    EXPECT_EQ(message, std::string("Invalid pitch parameters: ") + c.message + " (line # of file lib\\audio)");
    // The refusal leaves the first node without any volume values.
    EXPECT_TRUE(result.m_node[0].volume.empty());
  }
}
