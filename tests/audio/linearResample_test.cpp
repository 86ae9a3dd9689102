/*
 * Tests linearResample, which maps srcLen samples taken at srcRate onto dstLen integer samples at
 * dstRate by linear interpolation. Hand-made cases pin several behaviours: rounding half away from
 * zero, copied end samples, and a one-sample output. Empty or negative lengths must write nothing.
 * Downsampling in place must equal a separate output. A numpy model run through frameOracle.py
 * must agree exactly on tone plus noise at common rates.
 */
#include "linearResample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sampleFiles.h"
#include "signalGenerators.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

TEST(LinearResample, SmallCasesByHand) {
  struct Case {
    std::vector<int> src;
    int srcRate, dstRate, dstLen;
    std::vector<int> dst;
  };
  // In the 16000 -> 12000 case, output k sits at source position 4k/3, so output 1 is 90 * 4/3 =
  // 120.
  const Case cases[] = {
      {{0, 100, 200, 300}, 8000, 16000, 7, {0, 50, 100, 150, 200, 250, 300}},
      {{0, 3, 0}, 1, 2, 5, {0, 2, 3, 2, 0}},      // 1.5 rounds away from zero
      {{0, -3, 0}, 1, 2, 5, {0, -2, -3, -2, 0}},  // and so does -1.5
      {{4, 8, 9}, 2, 1, 2, {4, 9}},               // only the copied ends
      {{4, 8, 9}, 2, 1, 1, {9}},                  // one sample: the last copy wins
      {{7}, 8000, 16000, 1, {7}},
      {{0, 90, 180, 270, 360}, 16000, 12000, 4, {0, 120, 240, 360}},
  };
  for (const auto& c : cases) {
    // The -1 fill exposes any output slot the call does not write.
    std::vector<int> dst(c.dstLen, -1);
    linearResample(c.src.data(), static_cast<int>(c.src.size()), c.srcRate, c.dstRate, dst.data(), c.dstLen);
    EXPECT_EQ(dst, c.dst) << c.srcRate << " -> " << c.dstRate;
  }
}

// A zero source length, a zero or negative dstLen, or null pointers with zero length must leave
// dst as it was.
TEST(LinearResample, EmptySourceOrDestinationWritesNothing) {
  int src[2] = {5, 6};
  int dst[2] = {-1, -1};
  linearResample(src, 0, 8000, 16000, dst, 2);
  linearResample(src, 2, 8000, 16000, dst, 0);
  linearResample(src, 2, 8000, 16000, dst, -3);
  linearResample(nullptr, 0, 8000, 16000, nullptr, 0);
  EXPECT_EQ(dst[0], -1);
  EXPECT_EQ(dst[1], -1);
}

// Downsampling may write over its own source.
TEST(LinearResample, InPlaceDownsamplingEqualsACopy) {
  // 16001 -> 16000 is barely below one, and 3 -> 1 keeps every third sample.
  const int rates[][2] = {{44100, 16000}, {48000, 16000}, {22050, 16000}, {16000, 16000}, {16001, 16000}, {3, 1}};
  for (const auto& r : rates) {
    std::vector<int> src = gaussianNoise(5000, 8000, static_cast<uint64_t>(r[0]));
    // The last output lands on or before the last source sample: 4999 * 16000 / 44100 = 1813, plus
    // one gives 1814.
    int dstLen = static_cast<int>(static_cast<int64_t>(src.size() - 1) * r[1] / r[0] + 1);
    std::vector<int> copy(dstLen);
    linearResample(src.data(), 5000, r[0], r[1], copy.data(), dstLen);
    // The second call writes over src itself and must give the same samples as the copy.
    linearResample(src.data(), 5000, r[0], r[1], src.data(), dstLen);
    // Past dstLen the buffer still holds source samples, so they are cut before comparing.
    src.resize(dstLen);
    EXPECT_EQ(src, copy) << r[0] << " -> " << r[1];
  }
}

// Tone plus noise from the usual rates to 16 kHz against the numpy model; the 10 s at
// 44.1 kHz take i * srcRate past 2^31.
TEST(LinearResample, MatchesNumpyModel) {
  REQUIRE_TOOL("numpy");
  ScratchDir dir;
  struct Row {
    int rate, count;
  };
  const Row rows[] = {{8000, 8000}, {11025, 12345}, {22050, 22050}, {44100, 441000}, {48000, 48000},
                      {16000, 777}};
  for (const auto& row : rows) {
    std::vector<int> src = tone(200, row.rate, row.count, 12000);
    std::vector<int> noise = gaussianNoise(row.count, 3000, static_cast<uint64_t>(row.rate));
    for (int i = 0; i < row.count; ++i) src[i] += noise[i];
    // At 44.1 kHz, 440999 * 16000 exceeds 2^31; in 64 bits it gives 159999, so dstLen is 160000.
    int dstLen = static_cast<int>(static_cast<int64_t>(row.count - 1) * 16000 / row.rate + 1);
    std::string in = dir.file("src.i32"), out = dir.file("dst.i32");
    writeInt32File(in, src);
    // The script gets the mode, the input file, both rates, the output length and the output file,
    // and writes the expected samples as 32-bit integers.
    ProcessResult r = runPythonScript("tests/audio/frameOracle.py",
                                      {"resample", in, std::to_string(row.rate), "16000", std::to_string(dstLen), out});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> dst(dstLen);
    linearResample(src.data(), row.count, row.rate, 16000, dst.data(), dstLen);
    // Comparing the whole vectors demands the model's rounding sample for sample.
    EXPECT_EQ(dst, readInt32File(out)) << row.rate << " Hz";
  }
}

}  // namespace
