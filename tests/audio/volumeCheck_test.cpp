/*
 * Tests the volume check of a recording and the reader of its parameter record. The record tests
 * cover defaults, key=value lines, duplicate keys and the fatal errors for an unknown key or a
 * missing file. The verdict tests build waves from three pieces: silence, noise whose level
 * alternates between halves, and one loud block that loudBlock makes and waveWith places at a
 * frame start. Each wave goes through check, and the frame volumes from volumeCheckFrameVolumes
 * show which frame decides the code.
 */
#include "volumeCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fatalMessage.h"
#include "signalGenerators.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// One reading of the record: the expected values are given in the order maxVolTh, minVolTh,
// satAmpRatio, satSampleCountRatioTh.
struct PrmCase {
  const char* what;
  const char* content;  // nullptr: no file name; "": an empty name
  volCheckPrm expected;
};

TEST(VolCheckPrmRead, DefaultsAndKeys) {
  const PrmCase cases[] = {
      {"no name", nullptr, {140, 30, 0.95f, 0.005f}},
      {"empty name", "", {140, 30, 0.95f, 0.005f}},
      {"only maxVolTh", "maxVolTh = 200\n", {200, 30, 0.95f, 0.005f}},
      {"duplicate", "minVolTh=10\nmaxVolTh=1\nminVolTh = 12.5 % the last one holds\n", {1, 12.5f, 0.95f, 0.005f}},
      {"all, CR LF", "maxVolTh=150\r\nminVolTh=20\r\nsatAmpRatio=0.9\r\nsatSampleCountRatioTh=0.01\r\n",
       {150, 20, 0.9f, 0.01f}},
      {"comments and blanks", "% thresholds\n\n  satAmpRatio =  0.5  \nno pair here\n", {140, 30, 0.5f, 0.005f}},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    std::string name;
    // An empty content writes no file, so name stays empty. The reader then gets "" for the empty
    // case and nullptr for the absent case, and both must give the defaults.
    if (c.content != nullptr && c.content[0] != '\0') {
      name = dir.file("volCheck.prm");
      writeFile(name, c.content);
    }
    // Every field starts at -1, so a field the reader left unset fails its comparison.
    volCheckPrm prm{-1, -1, -1, -1};
    volCheckPrmRead(c.content == nullptr ? nullptr : name.c_str(), prm);
    EXPECT_EQ(prm.maxVolTh, c.expected.maxVolTh) << c.what;
    EXPECT_EQ(prm.minVolTh, c.expected.minVolTh) << c.what;
    EXPECT_EQ(prm.satAmpRatio, c.expected.satAmpRatio) << c.what;
    EXPECT_EQ(prm.satSampleCountRatioTh, c.expected.satSampleCountRatioTh) << c.what;
  }
}

TEST(VolCheckPrmRead, UnknownKeyAndMissingFileAreFatal) {
  ScratchDir dir;
  std::string name = dir.file("bad.prm");
  // Keys are matched case by case: MaxVolTh is rejected although maxVolTh on the line before is
  // accepted.
  writeFile(name, "maxVolTh=1\nMaxVolTh=2\n");
  volCheckPrm prm;
  EXPECT_EQ(fatalMessage([&] { volCheckPrmRead(name.c_str(), prm); }),
            "Error in parsing " + name + ", unknown key = MaxVolTh (line 29 in lib\\audio)");
  std::string missing = dir.file("missing.prm");
  std::string message = fatalMessage([&] { volCheckPrmRead(missing.c_str(), prm); });
  // rfind with position 0 returns 0 only when the message begins with the prefix; the text after
  // the prefix is not checked.
  EXPECT_EQ(message.rfind("Cannot open file " + missing, 0), 0u) << message;
  // The check reads its file first.
  std::vector<int> wave(1000, 0);
  EXPECT_NE(fatalMessage([&] { volumeCheck(wave.data(), 1000, name.c_str()); }), "");
}

// 320-sample block of +-140 with one -139: its frame volume is 44799 (median 0).
std::vector<int> loudBlock(int level, bool oneLess) {
  // Raising block[1] by one moves the frame volume from 44800 to 44799. The cases fit frame
  // volumes compared against the default thresholds times 320: 140 x 320 = 44800 and 30 x 320 =
  // 9600.
  std::vector<int> block = alternatingFrames({level}, 320);
  if (oneLess) block[1] += 1;
  return block;
}

// Silence of frameNum 320/160 frames with block placed at a frame start.
std::vector<int> waveWith(const std::vector<int>& base, const std::vector<int>& block, int at) {
  std::vector<int> wave = base;
  // The base must hold at least at + 320 samples, or the copy runs past its end.
  std::copy(block.begin(), block.end(), wave.begin() + at);
  return wave;
}

int check(const std::vector<int>& wave, const char* prmFile = nullptr) {
  return volumeCheck(wave.data(), static_cast<int>(wave.size()), prmFile);
}

TEST(VolumeCheck, LoudAndQuietFrames) {
  // (16160 - 160) / 160 = 100 frames of 320 samples every 160.
  std::vector<int> silence(16160, 0);  // 100 frames
  // Every frame 9600 or 9601: 160-sample halves of 4800 and 4801 by turns.
  std::vector<int> noisy9600 = alternatingFrames(std::vector<int>(101, 30), 160);
  std::vector<int> noisy9601 = noisy9600;
  // Samples 160, 480, 800 and so on start every second 160-sample half. Each 320-sample frame
  // covers exactly one such half, so raising that sample to 31 makes every frame 9601.
  for (size_t i = 160; i < noisy9601.size(); i += 320) noisy9601[i] = 31;
  // Trimming to 16160 drops the 101st half, leaving exactly 100 frames.
  noisy9600.resize(16160);
  noisy9601.resize(16160);
  struct Case {
    const char* what;
    std::vector<int> wave;
    int code;
  };
  // Offsets 1600 and 3200 are the starts of frames 10 and 20. A noisy wave whose loudest frame is
  // also too quiet reports TOO_NOISY, so the noise test comes before the loudness test.
  const Case cases[] = {
      {"loudest 44799", waveWith(silence, loudBlock(140, true), 1600), VOL_CHECK_TOO_QUIET},
      {"loudest 44800", waveWith(silence, loudBlock(140, false), 1600), VOL_CHECK_OK},
      {"quietest 9600", waveWith(noisy9600, loudBlock(140, false), 3200), VOL_CHECK_OK},
      {"quietest 9601", waveWith(noisy9601, loudBlock(140, false), 3200), VOL_CHECK_TOO_NOISY},
      {"quietest 9601, loudest too", noisy9601, VOL_CHECK_TOO_NOISY},
      {"quietest 9600, loudest too", noisy9600, VOL_CHECK_TOO_QUIET},
      {"silence", silence, VOL_CHECK_TOO_QUIET},
      {"319 samples", std::vector<int>(319, 20000), VOL_CHECK_TOO_QUIET},
      {"no samples", {}, VOL_CHECK_TOO_QUIET},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.wave), c.code) << c.what;
  // Takes the smallest and largest frame volume, the two values the thresholds are compared with.
  auto extremes = [](const std::vector<int>& wave) {
    std::vector<int> v = volumeCheckFrameVolumes(wave.data(), static_cast<int>(wave.size()));
    return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
  };
  EXPECT_EQ(extremes(cases[0].wave), std::make_pair(0, 44799));
  EXPECT_EQ(extremes(cases[3].wave), std::make_pair(9601, 44800));
  EXPECT_EQ(extremes(cases[5].wave), std::make_pair(9600, 9600));
  // The file's thresholds are the ones used.
  ScratchDir dir;
  std::string name = dir.file("v.prm");
  // 139.99 x 320 = 44796.8 lets 44799 pass, and 31 x 320 = 9920 lets 9601 pass.
  writeFile(name, "maxVolTh=139.99\nminVolTh=31\n");
  EXPECT_EQ(check(cases[0].wave, name.c_str()), VOL_CHECK_OK);
  EXPECT_EQ(check(cases[3].wave, name.c_str()), VOL_CHECK_OK);
}

TEST(VolumeCheck, SaturatedSamplesPerFrame) {
  struct Case {
    int value;
    bool alternating;
    int count;
    int code;
  };
  auto expectCode = [](const Case& c, const char* prmFile) {
    // (160160 - 160) / 160 = 1000 frames.
    std::vector<int> wave(160160, 0);  // 1000 frames; the zeros keep the quietest frame at 0
    // With alternating set, odd positions are negated. Either sign counts as saturated, as -31130
    // and -32768 show.
    for (int i = 0; i < c.count; ++i) wave[i] = c.alternating && i % 2 ? -c.value : c.value;
    EXPECT_EQ(check(wave, prmFile), c.code) << c.count << " x " << c.value << (prmFile ? " from the file" : "");
  };
  // 0.95 x 32768 = 31129.6, so 31129 is not counted and 31130 is. With the defaults, 999 such
  // samples stay OK and 1000 saturate.
  const Case cases[] = {
      {31129, true, 1000, VOL_CHECK_OK},         {31130, true, 1000, VOL_CHECK_SATURATED},
      {-31130, false, 1000, VOL_CHECK_SATURATED}, {31130, false, 1000, VOL_CHECK_SATURATED},
      {32767, true, 999, VOL_CHECK_OK},           {32767, true, 1000, VOL_CHECK_SATURATED},
      {-32768, false, 1000, VOL_CHECK_SATURATED},
  };
  for (const auto& c : cases) expectCode(c, nullptr);
  // A limit of exactly 16384 and a threshold of 1: samples at the limit and a quotient equal to
  // the threshold do not count, where the defaults cannot tell strict from inclusive.
  ScratchDir dir;
  std::string name = dir.file("half.prm");
  writeFile(name, "satAmpRatio=0.5\nsatSampleCountRatioTh=1\n");
  const Case atLimit[] = {
      {16384, true, 2000, VOL_CHECK_OK},          {-16384, false, 2000, VOL_CHECK_OK},
      {16385, true, 2000, VOL_CHECK_SATURATED},   {-16385, false, 2000, VOL_CHECK_SATURATED},
      {16385, true, 1999, VOL_CHECK_OK},
  };
  for (const auto& c : atLimit) expectCode(c, name.c_str());
  // Saturation wins over a quiet or a noisy recording.
  std::vector<int> noisy = alternatingFrames(std::vector<int>(101, 40), 160);
  // 400 spikes, one every 40 samples over the first 16000, on an otherwise noisy wave.
  for (int i = 0; i < 400; ++i) noisy[i * 40] = 32000;
  EXPECT_EQ(check(noisy), VOL_CHECK_SATURATED);
}

TEST(VolumeCheck, PrecomputedVolumesGiveTheSameCode) {
  // (48000 - 160) / 160 = 299 frames. Passing the precomputed volumes must give the same code as
  // computing them inside.
  std::vector<int> wave = gaussianNoise(48000, 500, 9);
  std::vector<int> volumes = volumeCheckFrameVolumes(wave.data(), 48000);
  EXPECT_EQ(volumes.size(), 299u);
  EXPECT_EQ(volumeCheck(wave.data(), 48000, volumes, nullptr), check(wave));
  // 319 samples are fewer than one 320-sample frame, so no volume is produced.
  EXPECT_TRUE(volumeCheckFrameVolumes(wave.data(), 319).empty());
  EXPECT_TRUE(volumeCheckFrameVolumes(nullptr, 0).empty());
}

}  // namespace
