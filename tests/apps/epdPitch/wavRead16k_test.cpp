/*
 * Checks wavDecode16k and wavRead16k, which turn a WAV file into 16-bit samples at 16000 Hz.
 * Header fields are taken at fixed offsets and only the left channel is kept. 8-bit samples are
 * rescaled, and other rates are mapped by index without filtering. A failure is reported as a
 * reason string with the samples left empty. The file-level reader is checked for what it prints,
 * and samplesAt16k and convertTo16k for their 64-bit length and index arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "canonicalWav.h"
#include "riffBuilder.h"
#include "signalGenerators.h"
#include "testSupport.h"
#include "wavRead16k.h"

using namespace epdpitch;
using namespace testsupport;

namespace {

using shorts = std::vector<int16_t>;

wavReadResult decode(const std::string& bytes) {
  return wavDecode16k(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

wavReadResult decode(int rate, int bits, int channels, const std::vector<int>& samples) {
  return decode(canonicalWavBytes(rate, bits, channels, samples));
}

// Uniform draws in [low, high]. The width is taken in 64 bits, so the full 65536-wide range fits.
std::vector<int> randomSamples(int count, uint64_t seed, int low, int high) {
  NoiseSource noise(seed);
  std::vector<int> v(count);
  for (int& x : v) x = low + static_cast<int>(noise.next() % static_cast<uint64_t>(high - low + 1));
  return v;
}

// The format tag sits at offset 20, after five 4-byte fields: RIFF tag, size, WAVE, fmt tag and
// fmt size. It is written little-endian.
std::string withFormatTag(std::string bytes, uint16_t tag) {
  return bytes.replace(20, 2, le16(tag));
}

shorts asShorts(const std::vector<int>& v) { return shorts(v.begin(), v.end()); }

TEST(wavRead16k, SixteenKiloHertzMonoIsUnchanged) {
  std::vector<int> samples = randomSamples(1000, 1, -32768, 32767);
  wavReadResult r = decode(16000, 16, 1, samples);
  ASSERT_TRUE(r.ok()) << r.failure;
  EXPECT_EQ(r.samples, asShorts(samples));
  EXPECT_EQ(r.fs, 16000);
  EXPECT_EQ(r.nbits, 16);
}

TEST(wavRead16k, RatesAreBroughtTo16000WithoutFiltering) {
  std::vector<int> in = randomSamples(1001, 2, -32768, 32767);
  struct rateCase {
    int rate;
    size_t count;
    int (*source)(int);  // the input index of output i
  };
  // Output i takes input i × rate / 16000, rounded down. At 8000 Hz each sample repeats, and at
  // 32000 every second one is kept. At 44100 the length is 1001 × 160 / 441 = 363.
  const rateCase cases[] = {
      {8000, 2002, [](int i) { return i / 2; }},
      {32000, 500, [](int i) { return 2 * i; }},
      {44100, 1001 * 160 / 441, [](int i) { return i * 441 / 160; }},
  };
  for (const rateCase& c : cases) {
    SCOPED_TRACE(c.rate);
    wavReadResult r = decode(c.rate, 16, 1, in);
    ASSERT_TRUE(r.ok()) << r.failure;
    EXPECT_EQ(r.fs, 16000);
    ASSERT_EQ(r.samples.size(), c.count);
    for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(r.samples[i], in[c.source(static_cast<int>(i))]) << i;
  }
}

TEST(wavRead16k, EightKiloHertzRepeatsEverySample) {
  std::vector<int> in(100);
  for (int i = 0; i < 100; ++i) in[i] = 7 * i - 300;
  wavReadResult r = decode(8000, 16, 1, in);
  ASSERT_EQ(r.samples.size(), 200u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(r.samples[2 * i], in[i]);
    EXPECT_EQ(r.samples[2 * i + 1], in[i]);
  }
}

TEST(wavRead16k, StereoKeepsTheLeftChannel) {
  // Left 1, 2, 3; right -1, -2, -3, and an unpaired last sample.
  wavReadResult r = decode(16000, 16, 2, {1, -1, 2, -2, 3, -3, 9});
  EXPECT_EQ(r.samples, (shorts{1, 2, 3}));
  // The 8-bit left samples 129 and 130 become (b - 128) × 256 = 256 and 512.
  r = decode(16000, 8, 2, {129, 0, 130, 0});
  EXPECT_EQ(r.samples, (shorts{256, 512}));
}

TEST(wavRead16k, EightBitSamplesGetSixteenBitScaleButReportEightBits) {
  wavReadResult r = decode(16000, 8, 1, {0, 127, 128, 129, 255});
  ASSERT_TRUE(r.ok()) << r.failure;
  // 0 becomes -32768 and 255 becomes 127 × 256 = 32512. nbits stays 8, so callers choose the 8-bit
  // jump weight.
  EXPECT_EQ(r.samples, (shorts{-32768, -256, 0, 256, 32512}));
  EXPECT_EQ(r.nbits, 8);
}

TEST(wavRead16k, HeaderIsTakenAtFixedOffsets) {
  std::string bytes = canonicalWavBytes(16000, 16, 1, {10, 20, 30});
  std::string odd = bytes + "\x05";  // an odd data size: the half sample is dropped
  EXPECT_EQ(decode(odd).samples, (shorts{10, 20, 30}));
  // An extensible PCM format: the 24 bytes of its longer format chunk are read as samples too.
  std::string extensible = riffForm(riffChunk("fmt ", extensibleFmtBody(1, 16000, 16, 1)) +
                                    riffChunk("data", bytes.substr(44)));
  wavReadResult r = decode(extensible);
  ASSERT_TRUE(r.ok()) << r.failure;
  // The data is read from offset 44. The longer format chunk pushes 24 extra bytes into it, so 24
  // + 6 bytes give 15 samples.
  ASSERT_EQ(r.samples.size(), 15u);
  EXPECT_EQ(r.samples[0], 1);  // the tag in the sub-format's first two bytes
  EXPECT_EQ(shorts(r.samples.end() - 3, r.samples.end()), (shorts{10, 20, 30}));
  // No chunk search: the bytes of a chunk before the samples are read as samples.
  std::string list = bytes.substr(0, 44) + std::string("LIST\x04\x00\x00\x00", 8) + bytes.substr(44);
  // The 8 header bytes of the LIST chunk come out as four little-endian shorts ahead of the
  // samples.
  EXPECT_EQ(decode(list).samples, (shorts{0x494C, 0x5453, 4, 0, 10, 20, 30}));
}

TEST(wavRead16k, FailuresNameTheirReason) {
  std::string valid = canonicalWavBytes(16000, 16, 1, {1, 2, 3});
  std::string riffOnly = valid.substr(0, 43);
  struct failureCase {
    std::string bytes;
    const char* reason;
    bool illegalBits;
  };
  // A 43-byte input, one short of the header, and a bare RIFF tag both fail on length, while two
  // bytes fail as not RIFF. Only bit-depth failures set illegalBitsPerSample.
  const failureCase cases[] = {
      {"", "empty file", false},
      {"RI", "not a RIFF file", false},
      {"RIFX" + valid.substr(4), "not a RIFF file", false},
      {riffOnly, "shorter than the 44-byte header", false},
      {"RIFF", "shorter than the 44-byte header", false},
      {canonicalWavBytes(16000, 24, 1, {1, 2}), "24 bits per sample (8 or 16 needed)", true},
      {canonicalWavBytes(16000, 32, 1, {1, 2}), "32 bits per sample (8 or 16 needed)", true},
      // The bit depth is judged before the rate.
      {canonicalWavBytes(48000, 24, 1, {1, 2}), "24 bits per sample (8 or 16 needed)", true},
      {canonicalWavBytes(22050, 16, 1, {1, 2}), "sample rate 22050 Hz (8000, 16000, 32000 or 44100 needed)", false},
      {canonicalWavBytes(48000, 16, 1, {1, 2}), "sample rate 48000 Hz (8000, 16000, 32000 or 44100 needed)", false},
      {withFormatTag(valid, 3), "format tag 3 (0x0003), PCM (1) needed", false},
      {withFormatTag(canonicalWavBytes(8000, 8, 1, {1, 2}), 6), "format tag 6 (0x0006), PCM (1) needed", false},
      {withFormatTag(canonicalWavBytes(8000, 8, 1, {1, 2}), 7), "format tag 7 (0x0007), PCM (1) needed", false},
      {withFormatTag(valid, 0x55), "format tag 85 (0x0055), PCM (1) needed", false},
      {withFormatTag(valid, 0xFFFE), "format tag 65534 (0xFFFE), PCM (1) needed", false},
      {riffForm(riffChunk("fmt ", extensibleFmtBody(1, 16000, 16, 3)) + riffChunk("data", "abcd")),
       "format tag 65534 (0xFFFE), PCM (1) needed", false},
      // The bit depth is judged before the format tag, the format tag before the rate.
      {withFormatTag(canonicalWavBytes(16000, 32, 1, {1, 2}), 3), "32 bits per sample (8 or 16 needed)", true},
      {withFormatTag(canonicalWavBytes(48000, 16, 1, {1, 2}), 3), "format tag 3 (0x0003), PCM (1) needed", false},
      // Channels other than one or two, judged after the format tag and before the rate.
      {canonicalWavBytes(16000, 16, 0, {1, 2}), "0 channels (1 or 2 needed)", false},
      {canonicalWavBytes(16000, 16, 3, {1, 1, 1, 2, 2, 2}), "3 channels (1 or 2 needed)", false},
      {canonicalWavBytes(16000, 8, 6, {128, 128, 128, 128, 128, 128}), "6 channels (1 or 2 needed)", false},
      {canonicalWavBytes(16000, 24, 3, {1, 2, 3}), "24 bits per sample (8 or 16 needed)", true},
      {withFormatTag(canonicalWavBytes(16000, 16, 3, {1, 2, 3}), 3), "format tag 3 (0x0003), PCM (1) needed", false},
      {canonicalWavBytes(48000, 16, 3, {1, 2, 3}), "3 channels (1 or 2 needed)", false},
  };
  for (const failureCase& c : cases) {
    SCOPED_TRACE(c.reason);
    wavReadResult r = decode(c.bytes);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failure, c.reason);
    EXPECT_EQ(r.illegalBitsPerSample, c.illegalBits);
    // Every failure leaves the sample buffer empty.
    EXPECT_TRUE(r.samples.empty());
  }
}

TEST(wavRead16k, FileReaderPrintsOnlyTheBitDepthMessage) {
  ScratchDir dir;
  writeCanonicalWav(dir.file("a.wav"), 16000, 16, 1, {4, 5});
  writeCanonicalWav(dir.file("b24.wav"), 16000, 24, 1, {4, 5});
  writeCanonicalWav(dir.file("r48.wav"), 48000, 16, 1, {4, 5});
  struct fileCase {
    std::string path;
    const char* failure;
    const char* printed;
  };
  // Only the bit-depth failure prints. A missing file and a folder both fail as "cannot open".
  const fileCase cases[] = {
      {dir.file("a.wav"), "", ""},
      {dir.file("b24.wav"), "24 bits per sample (8 or 16 needed)", "Illegal bitsPerSample!\n"},
      {dir.file("r48.wav"), "sample rate 48000 Hz (8000, 16000, 32000 or 44100 needed)", ""},
      {dir.file("missing.wav"), "cannot open", ""},
      {dir.path(), "cannot open", ""},
  };
  for (const fileCase& c : cases) {
    SCOPED_TRACE(c.path);
    StdoutCapture out;
    wavReadResult r = wavRead16k(c.path.c_str());
    EXPECT_EQ(out.finish(), c.printed);
    EXPECT_EQ(r.failure, c.failure);
  }
  EXPECT_EQ(wavRead16k(dir.file("a.wav").c_str()).samples, (shorts{4, 5}));
}

TEST(wavRead16k, LengthsAt16kUse64BitArithmetic) {
  // 13500000 × 160 = 2160000000, which is past 2147483647; divided by 441 it gives 4897959.
  EXPECT_EQ(samplesAt16k(13500000, 44100), 4897959);  // 13500000 * 160 passes 2^31
  // At 8000 Hz the count doubles, so 2^30 samples give 2^31, outside int range.
  EXPECT_EQ(samplesAt16k(1073741824, 8000), 2147483648LL);
  // 5 × 16000 / 32000 = 2.5, truncated to 2.
  EXPECT_EQ(samplesAt16k(5, 32000), 2);
  EXPECT_EQ(samplesAt16k(5, 16000), 5);
}

TEST(wavRead16k, LongFortyFourKiloHertzMapMatchesTheWideReference) {
  const int64_t count = 13500000;
  shorts in(count);
  for (int64_t i = 0; i < count; ++i) in[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);
  shorts out = convertTo16k(in, 44100);
  ASSERT_EQ(static_cast<int64_t>(out.size()), count * 160 / 441);
  for (int64_t i = 0; i < static_cast<int64_t>(out.size()); ++i) {
    // The output reaches about 4.9 million samples, and i × 441 reaches about 2.16e9, so the index
    // is computed in int64.
    ASSERT_EQ(out[i], in[i * 441 / 160]) << i;
  }
}

}  // namespace
