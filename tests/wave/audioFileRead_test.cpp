/*
 * Checks how audioFile loads WAVE files and what it then reports: the format fields taken from the
 * fmt chunk, the values getData hands out for 8-bit, 16-bit and mu-law data, and its answers for
 * widths and counts it cannot serve. Each case writes bytes built with the RIFF helpers to a
 * scratch directory, reads them back with readWavFile and only then queries the object, since the
 * format and data it reports come from the last file read. The final case compares against the
 * values sox decodes from files that sox and ffmpeg write.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audioFile.h"
#include "riffBuilder.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// The samples that getData hands out of a WAVE file, or none when it cannot be read.
std::vector<int> dataOf(const std::string& bytes, int n = 1 << 20, int* returned = nullptr) {
  ScratchDir dir;
  writeFile(dir.file("x.wav"), bytes);
  audioFile wave(1, 8000, 8);
  if (!wave.readWavFile(dir.file("x.wav").c_str())) return {};
  // Filled with -99999 so that a slot within the returned count that getData left unwritten shows
  // up in the comparison; a negative n gives an empty buffer while n itself is still passed on.
  std::vector<int> out(static_cast<size_t>(std::max(n, 0)), -99999);
  int m = wave.getData(out.data(), n);
  if (returned) *returned = m;
  // A negative return keeps nothing, so callers see the same empty vector as for a failed read.
  out.resize(static_cast<size_t>(std::max(m, 0)));
  return out;
}

// Packs each value as a little-endian 16-bit word; the uint16_t cast wraps negatives, so -1
// becomes 0xFFFF.
std::string s16(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += le16(static_cast<uint16_t>(v));
  return out;
}

// G.711 mu-law expansion by segments: segment s starts at 132 * (2^s - 1) and has steps of
// 8 * 2^s.
int muLawReference(int code) {
  // The stored code is the bitwise complement of sign, segment and step; for code 0x80, c is 0x7F,
  // segment 7 and step 15, giving 132 * 127 + 15 * 1024 = 32124, positive since the top bit of c
  // is clear.
  int c = ~code & 0xFF;
  int segment = (c >> 4) & 7;
  int magnitude = 132 * ((1 << segment) - 1) + (c & 15) * (8 << segment);
  return (c & 0x80) ? -magnitude : magnitude;
}

}  // namespace

TEST(AudioFileRead, GetDataByWidth) {
  // 8-bit data comes back unsigned as stored, 0 to 255, not re-centred around zero.
  EXPECT_EQ(dataOf(waveFile(1, 1, 8000, 8, std::string("\x00\x80\xff", 3))), (std::vector<int>{0, 128, 255}));
  EXPECT_EQ(dataOf(waveFile(1, 1, 8000, 16, s16({-32768, -1, 0, 32767}))),
            (std::vector<int>{-32768, -1, 0, 32767}));
  int returned = -1;
  // A 24-bit file still reads, but getData hands out no values and returns 0.
  EXPECT_TRUE(dataOf(waveFile(1, 1, 8000, 24, std::string(6, '\x11')), 10, &returned).empty());
  EXPECT_EQ(returned, 0);
  // Counted per value: 100 stereo frames give 200 values.
  EXPECT_EQ(dataOf(waveFile(1, 2, 8000, 16, std::string(400, '\x01')), 1000).size(), 200u);
  // n caps the count: of three stored values only two are returned.
  EXPECT_EQ(dataOf(waveFile(1, 1, 8000, 16, s16({5, 6, 7})), 2), (std::vector<int>{5, 6}));
  // Fewer than 8 bits would divide by zero; no sample, as for n <= 0.
  EXPECT_TRUE(dataOf(waveFile(1, 1, 8000, 4, "ab"), 10, &returned).empty());
  EXPECT_EQ(returned, 0);
  EXPECT_TRUE(dataOf(waveFile(1, 1, 8000, 16, s16({5})), 0, &returned).empty());
  EXPECT_EQ(returned, 0);
  EXPECT_TRUE(dataOf(waveFile(1, 1, 8000, 16, s16({5})), -3, &returned).empty());
  EXPECT_EQ(returned, 0);
}

TEST(AudioFileRead, MuLawExpandsEveryCode) {
  std::string codes;
  for (int c = 0; c < 256; ++c) codes.push_back(static_cast<char>(c));
  ScratchDir dir;
  // Format tag 7 with all 256 codes stored one byte each.
  writeFile(dir.file("m.wav"), riffForm(riffChunk("fmt ", fmtBody(7, 1, 8000, 8)) + riffChunk("data", codes)));
  audioFile wave(1, 8000, 8);
  ASSERT_TRUE(wave.readWavFile(dir.file("m.wav").c_str()));
  // Expansion doubles the data: 256 one-byte codes become 512 bytes of 16-bit values, and the
  // reported width changes from 8 to 16.
  EXPECT_EQ(wave.getDataBytes(), 512);
  EXPECT_EQ(wave.getBitsPerSample(), 16);
  std::vector<int> values(256);
  ASSERT_EQ(wave.getData(values.data(), 256), 256);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(values[c], muLawReference(c)) << c;
  // Both codes of zero magnitude give 0, while 0x80 and 0x00 give the two extremes, plus and minus
  // 32124.
  EXPECT_EQ(values[0xFF], 0);
  EXPECT_EQ(values[0x7F], 0);
  EXPECT_EQ(values[0x80], 32124);
  EXPECT_EQ(values[0x00], -32124);
}

TEST(AudioFileRead, FormatComesFromTheFile) {
  ScratchDir dir;
  writeFile(dir.file("s.wav"), waveFile(1, 2, 22050, 16, std::string(8, '\0')));
  // The constructor's mono, 8000 Hz, 8-bit format holds only until a file is read.
  audioFile wave(1, 8000, 8);
  EXPECT_EQ(wave.getChannels(), 1);
  ASSERT_TRUE(wave.readWavFile(dir.file("s.wav").c_str()));
  EXPECT_EQ(wave.getChannels(), 2);
  EXPECT_EQ(wave.getSampleRate(), 22050);
  EXPECT_EQ(wave.getBitsPerSample(), 16);
  EXPECT_EQ(wave.getDataBytes(), 8);
  // A later read replaces the data; closeAll empties it and keeps the format.
  EXPECT_TRUE(wave.closeAll());
  EXPECT_EQ(wave.getDataBytes(), 0);
  EXPECT_EQ(wave.getSampleRate(), 22050);
}

TEST(AudioFileRead, FormatTagOfTheSamples) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string fmt;
    uint16_t tag;
  } cases[] = {
      {"PCM", fmtBody(1, 1, 8000, 16), 1},
      {"mu-law, expanded", fmtBody(7, 1, 8000, 8), 1},
      {"A-law", fmtBody(6, 1, 8000, 8), 6},
      {"IEEE float", fmtBody(3, 1, 8000, 16), 3},
      {"extensible PCM", extensibleFmtBody(3, 8000, 16, 1), 1},
      {"extensible IEEE float", extensibleFmtBody(1, 8000, 16, 3), 0xFFFE},
      {"extensible A-law", extensibleFmtBody(1, 8000, 8, 6), 0xFFFE},
      {"extensible of 18 bytes", fmtBody(0xFFFE, 1, 8000, 16), 0xFFFE},
  };
  // Mu-law reports tag 1 after expansion and an extensible fmt with a PCM sub-format reports 1,
  // while other sub-formats and an 18-byte fmt without one keep 0xFFFE.
  for (const Case& c : cases) {
    std::string path = dir.file("tag.wav");
    writeFile(path, riffForm(riffChunk("fmt ", c.fmt) + riffChunk("data", std::string(12, '\x40'))));
    // A fresh object per case, so one case's tag cannot carry into the next.
    audioFile wave(1, 8000, 8);
    ASSERT_TRUE(wave.readWavFile(path.c_str())) << c.name;
    EXPECT_EQ(wave.getFormatTag(), c.tag) << c.name;
  }
}

TEST(AudioFileRead, NewObjectHasThePcmFormatOfItsConstructor) {
  // No file is read: closeAll, stopRecording, stopPlaying and closeWaveOut return true with
  // nothing open, and the record position starts at 0.
  audioFile wave(2, 16000, 16);
  EXPECT_EQ(wave.getChannels(), 2);
  EXPECT_EQ(wave.getSampleRate(), 16000);
  EXPECT_EQ(wave.getBitsPerSample(), 16);
  EXPECT_EQ(wave.getDataBytes(), 0);
  EXPECT_TRUE(wave.closeAll());
  EXPECT_EQ(wave.getRecordPosition(), 0);
  EXPECT_TRUE(wave.stopRecording());
  EXPECT_TRUE(wave.stopPlaying());
  EXPECT_TRUE(wave.closeWaveOut());
}

TEST(AudioFileRead, SoxAndFfmpegFilesReadAsSoxDecodesThem) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("ffmpeg");
  ScratchDir dir;
  struct Case {
    std::vector<std::string> make;  // writes dir/x.wav
    std::string rawEncoding;       // sox's raw decode
    int rawBits;
  } cases[] = {
      {{"sox", "-n", "-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned", "@", "synth", "0.2", "sine", "440"},
       "unsigned", 8},
      {{"sox", "-n", "-r", "16000", "-c", "2", "-b", "16", "@", "synth", "0.2", "sine", "300", "sine", "500"},
       "signed", 16},
      {{"sox", "-n", "-r", "8000", "-c", "1", "-e", "mu-law", "@", "synth", "0.2", "sine", "440"}, "signed", 16},
      {{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:r=11025:d=0.2", "-c:a", "pcm_u8", "@"},
       "unsigned", 8},
      {{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:r=11025:d=0.2", "-c:a", "pcm_s16le", "@"},
       "signed", 16},
      {{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:r=8000:d=0.2", "-c:a", "pcm_mulaw", "@"},
       "signed", 16},
  };
  std::string path = dir.file("x.wav");
  // "@" marks where the output path goes in each command line.
  for (Case& c : cases) {
    for (std::string& a : c.make) {
      if (a == "@") a = path;
    }
    ASSERT_EQ(runProcess(c.make).status, 0) << c.make[0];
    // sox decodes the same file to raw values; mu-law cases ask for signed 16-bit, matching the
    // expansion done on read.
    ProcessResult raw = runProcess({"sox", path, "-t", "raw", "-e", c.rawEncoding, "-b",
                                    std::to_string(c.rawBits), "-"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    std::vector<int> expected;
    const auto* b = reinterpret_cast<const unsigned char*>(raw.out.data());
    // Steps by the bytes per value; 16-bit words are rebuilt little-endian and sign-extended
    // through int16_t, so bytes FF 7F give 32767 and 00 80 give -32768.
    for (size_t i = 0; i < raw.out.size(); i += static_cast<size_t>(c.rawBits / 8)) {
      expected.push_back(c.rawBits == 8 ? b[i] : static_cast<int16_t>(b[i] | (b[i + 1] << 8)));
    }
    audioFile wave(1, 8000, 8);
    ASSERT_TRUE(wave.readWavFile(path.c_str())) << c.make[0];
    // Ten spare slots, so the returned count shows that getData stops at the end of the data.
    std::vector<int> values(expected.size() + 10);
    int n = wave.getData(values.data(), static_cast<int>(values.size()));
    values.resize(static_cast<size_t>(n));
    EXPECT_EQ(values, expected) << c.make[0] << " " << c.rawEncoding;
  }
}
