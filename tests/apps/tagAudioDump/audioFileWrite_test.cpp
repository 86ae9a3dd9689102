/*
 * Checks audioFile's writing side: fitting int samples into 8- or 16-bit storage with setData,
 * setFormat and checkFormat, raw byte copies and raw files, and WAV files in PCM and mu-law down
 * to their exact bytes. A final pair checks the mu-law encoder at fixed points and over every
 * 16-bit input. Each test builds an object, sets its format or data, then reads back through
 * getters or files in a ScratchDir. FileSizeLimit and /dev/full provoke write failures, and a
 * death test checks that overflowing format fields exit with status 1.
 */
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>
#include <vector>

#include "audioFile.h"
#include "fileSizeLimit.h"
#include "riffBuilder.h"
#include "fileUtil.h"
#include "testSupport.h"
#include "toolSupport.h"

using namespace testsupport;

namespace {

// The buffer is sized by getSampleCount, then shrunk to the count getData reports.
std::vector<int> storedValues(audioFile& wave) {
  std::vector<int> out(static_cast<size_t>(wave.getSampleCount()));
  out.resize(static_cast<size_t>(wave.getData(out.data(), static_cast<int>(out.size()))));
  return out;
}

}  // namespace

// Data that fits is stored as is. Otherwise the expected values are shifted or scaled: 16-bit {0,
// 1, 60000} shifts down by 60000 - 32767 = 27233. 8-bit data shifts around 128, so {-100, 0, 100}
// becomes {28, 128, 228}. Spans too wide are scaled, with halves rounded away from zero: 5 × 0.5 =
// 2.5 becomes 3. INT_MIN and INT_MAX reach ±32767.
TEST(SetData, EveryBranchOfBothWidths) {
  struct Case {
    const char* name;
    uint16_t bits;
    std::vector<int> in, out;
  } cases[] = {
      {"16 fits", 16, {-20000, 0, 20000}, {-20000, 0, 20000}},
      {"16 to the mean", 16, {0, 25000, 50000}, {-25000, 0, 25000}},
      {"16 max to the edge", 16, {0, 1, 60000}, {-27233, -27232, 32767}},
      {"16 min to the edge", 16, {-60000, -1, 0}, {-32768, 27231, 27232}},
      {"16 scaled", 16, {-100000, -50001, 50001, 100000}, {-32767, -16384, 16384, 32767}},
      {"16 exact halves", 16, {-65534, -5, 5, 65534}, {-32767, -3, 3, 32767}},
      {"16 full range", 16, {-32768, 32767}, {-32768, 32767}},
      {"8 fits", 8, {0, 128, 255}, {0, 128, 255}},
      {"8 to the centre", 8, {-100, 0, 100}, {28, 128, 228}},
      {"8 max to the edge", 8, {50, 51, 300}, {5, 6, 255}},
      {"8 min to the edge", 8, {-200, 0, 1}, {0, 200, 201}},
      {"8 scaled", 8, {-32768, 0, 32767}, {1, 128, 255}},
      {"8 exact halves", 8, {-254, -5, 5, 254}, {1, 125, 131, 255}},
      {"extremes", 16, {INT_MIN, 0, INT_MAX}, {-32767, 0, 32767}},
  };
  for (const Case& c : cases) {
    // Built as 8-bit, so setFormat alone decides each case's width.
    audioFile wave(1, 8000, 8);
    ASSERT_TRUE(wave.setFormat(1, 8000, c.bits));
    wave.setData(c.in.data(), static_cast<int>(c.in.size()));
    // The byte count is samples × bits / 8; four 16-bit samples take 8 bytes.
    EXPECT_EQ(wave.getDataBytes(), static_cast<int>(c.in.size()) * c.bits / 8) << c.name;
    EXPECT_EQ(storedValues(wave), c.out) << c.name;
  }
}

TEST(SetData, EmptyAndOtherWidths) {
  audioFile wave(1, 8000, 16);
  int samples[] = {1, 2, 3};
  wave.setData(samples, 3);
  // A count of 0 empties the data and leaves a null pointer; a negative count also leaves 0 bytes.
  wave.setData(samples, 0);
  EXPECT_EQ(wave.getDataBytes(), 0);
  EXPECT_EQ(wave.getDataPointer(), nullptr);
  wave.setData(samples, -4);
  EXPECT_EQ(wave.getDataBytes(), 0);
  // At 24 bits each sample takes 3 zero bytes.
  ASSERT_TRUE(wave.setFormat(1, 8000, 24));
  wave.setData(samples, 3);
  ASSERT_EQ(wave.getDataBytes(), 9);
  EXPECT_EQ(std::string(wave.getDataPointer(), 9), std::string(9, '\0'));
  EXPECT_EQ(wave.getSampleCount(), 3);
  ASSERT_TRUE(wave.setFormat(1, 8000, 4));
  wave.setData(samples, 3);
  // 3 × 4 / 8 truncates to 1 byte, and the sample count then reads 0.
  EXPECT_EQ(wave.getDataBytes(), 1);
  EXPECT_EQ(wave.getSampleCount(), 0);
}

TEST(Format, SetAndCheck) {
  audioFile wave(1, 8000, 8);
  int samples[] = {1, 2};
  wave.setData(samples, 2);
  ASSERT_TRUE(wave.setFormat(2, 44100, 16));
  EXPECT_EQ(wave.getDataBytes(), 0);  // setFormat starts from an empty object
  EXPECT_EQ(wave.getChannels(), 2);
  EXPECT_TRUE(wave.checkFormat(2, 44100, 16));
  // A passing checkFormat leaves the error text empty, and a mismatch sets it.
  EXPECT_EQ(wave.getErrorText(), "");
  EXPECT_FALSE(wave.checkFormat(1, 44100, 16));
  EXPECT_EQ(wave.getErrorText(), "Wave format mismatch.");
  EXPECT_FALSE(wave.checkFormat(2, -1, 16));
  EXPECT_FALSE(wave.checkFormat(2, 44100, 8));
}

TEST(FormatDeathTest, FieldsThatWouldOverflowAreFatal) {
  ScratchDir dir;  // the fatal routine logs into the current folder
  audioFile wave(1, 8000, 8);
  auto setFormatIn = [&](uint16_t channels, int rate) {
    // EXPECT_EXIT runs this in a child process, so the chdir only moves the child.
    if (chdir(dir.path().c_str()) == 0) wave.setFormat(channels, rate, 16);
  };
  EXPECT_EXIT(setFormatIn(65535, 8000), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(setFormatIn(2, -1), testing::ExitedWithCode(1), "");
  // 1000 × 2000000000 × 2 bytes a second is far beyond 32 bits, and 65535 two-byte channels give a
  // block of 131070, beyond a 16-bit field. The accepted case's byte rate, 32767 × 65535 × 2 =
  // 4294770690, is below 2^32.
  EXPECT_EXIT(setFormatIn(1000, 2000000000), testing::ExitedWithCode(1), "");
  EXPECT_TRUE(wave.setFormat(32767, 65535, 16));
}

TEST(RawData, CopiesAndFiles) {
  ScratchDir dir;
  audioFile wave(1, 8000, 16);
  wave.setRawData("abcdefg", 7);
  char out[10] = {};
  // Copies at most the requested size and returns the count. A count of 0, or -1 with a null
  // buffer, returns 0.
  EXPECT_EQ(wave.getRawData(out, 3), 3);
  EXPECT_EQ(std::string(out, 3), "abc");
  EXPECT_EQ(wave.getRawData(out, 10), 7);
  EXPECT_EQ(wave.getRawData(out, 0), 0);
  EXPECT_EQ(wave.getRawData(nullptr, -1), 0);
  ASSERT_TRUE(wave.writeRawFile(dir.file("r.raw").c_str()));
  EXPECT_EQ(readFile(dir.file("r.raw")), "abcdefg");

  audioFile other(2, 16000, 16);
  // Reading raw bytes keeps the object's own format; the rate stays 16000.
  ASSERT_TRUE(other.readRawFile(dir.file("r.raw").c_str()));
  EXPECT_EQ(other.getDataBytes(), 7);
  EXPECT_EQ(other.getSampleRate(), 16000);
  other.setRawData("x", -2);
  EXPECT_EQ(other.getDataBytes(), 0);
  EXPECT_FALSE(other.readRawFile(dir.file("missing").c_str()));
  EXPECT_EQ(other.getErrorText(), "File open error.");
  // A folder path fails to read as a raw file.
  EXPECT_FALSE(other.readRawFile(dir.path().c_str()));
  EXPECT_FALSE(wave.writeRawFile(dir.file("no/r.raw").c_str()));
  EXPECT_EQ(wave.getErrorText(), "File open error.");
}

TEST(RawData, WriteFailuresAreReported) {
  ScratchDir dir;
  audioFile wave(1, 8000, 16);
  wave.setRawData("abc", 3);
  // A device is no file to write: refused before anything is written.
  EXPECT_FALSE(wave.writeRawFile("/dev/full"));
  EXPECT_EQ(wave.getErrorText(), "File open error.");
  // The limit lasts to the end of the test. Three bytes fail only at close, while 1 MiB fails at
  // the data write, and the final WAV write also runs under it.
  FileSizeLimit limit(1);
  EXPECT_FALSE(wave.writeRawFile(dir.file("small.raw").c_str()));
  EXPECT_EQ(wave.getErrorText(), "File close error.");
  std::string big(1 << 20, 'x');
  wave.setRawData(big.data(), static_cast<int>(big.size()));
  EXPECT_FALSE(wave.writeRawFile(dir.file("big.raw").c_str()));
  EXPECT_EQ(wave.getErrorText(), "File data write error.");
  EXPECT_FALSE(wave.writeWavFile(dir.file("big.wav").c_str(), false));
}

TEST(WriteWavFile, GoldenBytes) {
  ScratchDir dir;
  audioFile wave(1, 8000, 8);
  ASSERT_TRUE(wave.setFormat(1, 22050, 16));
  int samples[] = {1, -1, 256};
  wave.setData(samples, 3);
  ASSERT_TRUE(wave.writeWavFile(dir.file("a.wav").c_str(), false));
  // 52 bytes: 12 for RIFF and WAVE, 26 for a fmt chunk of 0x12 = 18 bytes, 8 for the data header,
  // then 6 data bytes. The RIFF size is 52 - 8 = 0x2C, and the byte rate is 22050 × 2 = 44100.
  // Samples 1, -1 and 256 store as 01 00, ff ff and 00 01.
  std::string expected = std::string("RIFF") + le32(0x2C) + "WAVEfmt " + le32(0x12) + le16(1) + le16(1) +
                         le32(22050) + le32(44100) + le16(2) + le16(16) + le16(0) + "data" + le32(6) +
                         std::string("\x01\x00\xff\xff\x00\x01", 6);
  EXPECT_EQ(readFile(dir.file("a.wav")), expected);
  EXPECT_EQ(expected.size(), 52u);

  ASSERT_TRUE(wave.setFormat(1, 8000, 8));
  int bytes[] = {1, 2, 3};
  wave.setData(bytes, 3);
  ASSERT_TRUE(wave.writeWavFile(dir.file("b.wav").c_str(), false));
  // Three 8-bit bytes are followed by a 0 that pads the data chunk to an even length.
  EXPECT_EQ(readFile(dir.file("b.wav")), waveHeader(1, 1, 8000, 8, 1, 3) + std::string("\x01\x02\x03\x00", 4));
}

TEST(WriteWavFile, PcmAndMuLawSizes) {
  ScratchDir dir;
  audioFile wave(2, 11025, 16);
  std::vector<int> samples(500);
  for (int i = 0; i < 500; ++i) samples[i] = i * 100 - 25000;
  wave.setData(samples.data(), 500);
  ASSERT_TRUE(wave.writeWavFile(dir.file("p.wav").c_str(), false));
  // 500 samples × 2 bytes plus a 46-byte header is 1046.
  EXPECT_EQ(readFile(dir.file("p.wav")).size(), 1046u);
  ASSERT_TRUE(wave.writeWavFile(dir.file("m.wav").c_str(), true));
  std::string m = readFile(dir.file("m.wav"));
  // Mu-law takes one byte per sample: 500 + 46 = 546, with format tag 7 in the header.
  ASSERT_EQ(m.size(), 546u);
  EXPECT_EQ(m.substr(0, 46), waveHeader(7, 2, 11025, 8, 2, 500));
  // The object keeps its PCM data and format.
  EXPECT_TRUE(wave.checkFormat(2, 11025, 16));
  EXPECT_EQ(wave.getDataBytes(), 1000);
}

TEST(WriteWavFile, Refusals) {
  ScratchDir dir;
  audioFile wave(1, 8000, 8);
  int samples[] = {1, 2};
  wave.setData(samples, 2);
  // Mu-law writing is refused for 8-bit data before the file is created.
  EXPECT_FALSE(wave.writeWavFile(dir.file("m.wav").c_str(), true));
  EXPECT_EQ(wave.getErrorText(), "Wave format mismatch.");
  EXPECT_FALSE(fileExists(dir.file("m.wav").c_str()));
  EXPECT_FALSE(wave.writeWavFile(dir.file("no/x.wav").c_str(), false));
  EXPECT_EQ(wave.getErrorText(), "File open error.");
  EXPECT_FALSE(wave.writeWavFile(dir.path().c_str(), false));
}

TEST(MuLaw, EncodingPoints) {
  struct Case {
    short x;
    unsigned char code;
  } cases[] = {{0, 0xFF}, {-1, 0x7F}, {32767, 0x80}, {-32768, 0x00}, {32635, 0x80}, {32636, 0x80},
               {-32635, 0x00}, {-32636, 0x00}, {100, 0xF2}, {-100, 0x72}};
  for (const Case& c : cases) {
    // Preset to 0x55 so a code the encoder never wrote would show.
    unsigned char code = 0x55;
    audioFile::pcm2muLaw(&code, &c.x, 1);
    // The code byte is stored inverted: 0 gives 0xFF and -1 gives 0x7F. Inputs at or beyond ±32635
    // give the end codes 0x80 and 0x00.
    EXPECT_EQ(code, c.code) << c.x;
  }
}

TEST(MuLaw, EveryInputDecodesMonotonicallyWithinAStep) {
  std::vector<short> inputs(65536);
  // Inputs run from -32768 to 32767 in ascending order, so neighbours can be compared for
  // monotonicity.
  for (int i = 0; i < 65536; ++i) inputs[i] = static_cast<short>(i - 32768);
  std::vector<unsigned char> codes(65536);
  audioFile::pcm2muLaw(codes.data(), inputs.data(), 65536);
  std::vector<int> decoded = expandMuLaw(codes);
  ASSERT_EQ(decoded.size(), 65536u);
  for (int i = 0; i < 65536; ++i) {
    // The step grows with the exponent in bits 4 to 6 of the inverted code. For 100 the code is
    // 0xF2, ~0xF2 >> 4 & 7 is 0, and the tolerance is 8. For 0x80 the exponent is 7 and the
    // tolerance is 1024.
    int exponent = ((~codes[i]) >> 4) & 7;
    EXPECT_LE(std::abs(decoded[i] - inputs[i]), 8 << exponent) << inputs[i];
    if (i > 0) {
      EXPECT_GE(decoded[i], decoded[i - 1]) << inputs[i];
    }
  }
}
