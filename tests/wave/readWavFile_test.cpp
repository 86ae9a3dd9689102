/*
 * Builds WAV files byte by byte with the RIFF helpers, writes them to a scratch directory and
 * checks how audioFile reads them. Each file is read two ways: with readWavFile plus getData, and
 * with the one-pass readWavSamples. Both must agree on success, error text and decoded samples.
 * One test checks that fmt fields a short "fmt " chunk does not reach carry over from an earlier
 * read into a later write. Another maps error codes and their source to texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audioFile.h"
#include "riffBuilder.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Plain PCM format chunk shared by most cases; its 16000 rate is what the success check expects
// whenever dataBytes is not 6.
const std::string kFmt = riffChunk("fmt ", fmtBody(1, 1, 16000, 16));

}  // namespace

// Each case is read twice, and an empty expected text means the read must succeed. The cases show
// that the RIFF size field is not trusted (0 and 0xFFFFFFFF both read), an odd-sized LIST chunk
// before data is skipped, and "data" before "fmt " is refused. Mu-law bytes are counted after
// expansion, so 3 data bytes give 6.
TEST(ReadWavFile, CasesAndTheirErrorTexts) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string bytes;  // written to dir/name; "-" writes nothing
    const char* text;   // "" for a file that reads
    int dataBytes;
  } cases[] = {
      {"missing", "-", "File open error.", 0},
      {"not WAVE", riffForm(kFmt + riffChunk("data", "ab"), {}, "AVI "), "File chunk read error.", 0},
      {"not RIFF", "plain text, not a wave file", "File chunk read error.", 0},
      {"empty", "", "File chunk read error.", 0},
      {"no fmt", riffForm(riffChunk("data", "ab")), "File chunk read error.", 0},
      {"no data", riffForm(kFmt), "File chunk read error.", 0},
      {"data before fmt", riffForm(riffChunk("data", "ab") + kFmt), "File chunk read error.", 0},
      {"fmt cut short", riffForm("") + "fmt " + le32(16) + "\x01\x00\x01\x00", "File chunk read error.", 0},
      {"data size 0", riffForm(kFmt + riffChunk("data", "")), "File data read error.", 0},
      {"data larger than the file", riffForm(kFmt + riffChunk("data", "abcd", 6)), "File data read error.", 0},
      {"data size 0x80000000", riffForm(kFmt + riffChunk("data", "abcd", 0x80000000u)), "File data read error.", 0},
      {"data size 0xFFFFFFFF", riffForm(kFmt + riffChunk("data", "abcd", 0xFFFFFFFFu)), "File data read error.", 0},
      {"odd LIST before data", riffForm(kFmt + riffChunk("LIST", "INFOa") + riffChunk("data", "abcd")), "", 4},
      {"RIFF size 0", riffForm(kFmt + riffChunk("data", "abcd"), 0u), "", 4},
      {"RIFF size too large", riffForm(kFmt + riffChunk("data", "abcd"), 0xFFFFFFFFu), "", 4},
      {"fmt 16", riffForm(riffChunk("fmt ", fmtBody(1, 1, 16000, 16, 16)) + riffChunk("data", "abcd")), "", 4},
      {"fmt 40", riffForm(riffChunk("fmt ", fmtBody(1, 1, 16000, 16, 40)) + riffChunk("data", "abcd")), "", 4},
      {"mu-law", riffForm(riffChunk("fmt ", fmtBody(7, 1, 8000, 8)) + riffChunk("data", "abc")), "", 6},
      {"extensible", riffForm(riffChunk("fmt ", extensibleFmtBody(1, 16000, 16, 1)) + riffChunk("data", "abcd")), "",
       4},
      {"extensible cut in its sub-format",
       riffForm("") + "fmt " + le32(40) + extensibleFmtBody(1, 16000, 16, 1).substr(0, 30), "File chunk read error.",
       0},
      // Expanded, its block align would pass 16 bits.
      {"mu-law with 40000 channels", riffForm(riffChunk("fmt ", fmtBody(7, 40000, 8000, 8)) + riffChunk("data", "abc")),
       "File data read error.", 3},
  };
  for (const Case& c : cases) {
    std::string path = dir.file(c.name);
    // The "missing" case writes nothing, so the open itself fails.
    if (c.bytes != "-") writeFile(path, c.bytes);
    // A fresh object per case keeps the error text and data size of one case from leaking into the
    // next.
    audioFile wave(1, 8000, 8);
    bool ok = wave.readWavFile(path.c_str());
    EXPECT_EQ(ok, *c.text == '\0') << c.name;
    EXPECT_EQ(wave.getErrorText(), c.text) << c.name;
    EXPECT_EQ(wave.getDataBytes(), c.dataBytes) << c.name;
    if (ok) {
      // Only the mu-law success case has 6 data bytes and an 8000 Hz file; every other success is
      // 16000 Hz.
      EXPECT_EQ(wave.getSampleRate(), c.dataBytes == 6 ? 8000 : 16000) << c.name;
    }
    // The one-pass reader must fail on exactly the same files and report the same text.
    audioFile onePass(1, 8000, 8);
    std::vector<int> samples;
    EXPECT_EQ(onePass.readWavSamples(path.c_str(), samples), ok) << c.name;
    EXPECT_EQ(onePass.getErrorText(), c.text) << c.name;
  }
  audioFile wave(1, 8000, 8);
  // A directory path exists but cannot be opened as a file, so it fails at the open step.
  EXPECT_FALSE(wave.readWavFile(dir.path().c_str()));
  EXPECT_EQ(wave.getErrorText(), "File open error.");
}

TEST(ReadWavFile, ShortFormatChunksKeepTheLaterFields) {
  ScratchDir dir;
  // The first file leaves cbSize 22; a 16-byte "fmt " chunk does not reach it.
  writeFile(dir.file("a.wav"), riffForm(riffChunk("fmt ", fmtBody(1, 2, 44100, 16, 18, 22)) + riffChunk("data", "ab")));
  // Its 16-byte "fmt " chunk stops before cbSize, so the 22 left by a.wav should survive.
  writeFile(dir.file("b.wav"), riffForm(riffChunk("fmt ", fmtBody(1, 1, 8000, 8, 16)) + riffChunk("data", "ab")));
  writeFile(dir.file("c.wav"), riffForm(riffChunk("fmt ", fmtBody(1, 1, 8000, 8, 40, 5)) + riffChunk("data", "ab")));
  audioFile wave(1, 8000, 8);
  ASSERT_TRUE(wave.readWavFile(dir.file("a.wav").c_str()));
  ASSERT_TRUE(wave.readWavFile(dir.file("b.wav").c_str()));
  // The written fmt body starts at offset 20, after "RIFF", the size, "WAVE", "fmt " and the chunk
  // size. It is 18 bytes long: the 16 base bytes plus cbSize.
  ASSERT_TRUE(wave.writeWavFile(dir.file("out.wav").c_str(), false));
  std::string written = readFile(dir.file("out.wav"));
  EXPECT_EQ(written.substr(20, 18), fmtBody(1, 1, 8000, 8, 18, 22));
  // c.wav's 40-byte chunk does reach cbSize, so 5 replaces 22, yet the output stays 18 bytes.
  ASSERT_TRUE(wave.readWavFile(dir.file("c.wav").c_str()));
  ASSERT_TRUE(wave.writeWavFile(dir.file("out.wav").c_str(), false));
  EXPECT_EQ(readFile(dir.file("out.wav")).substr(20, 18), fmtBody(1, 1, 8000, 8, 18, 5));
}

TEST(ReadWavFile, ErrorTextsBySource) {
  audioFile wave(1, 8000, 8);
  const char* own[] = {"No error.",
                       "Wave format mismatch.",
                       "Device required in use.",
                       "MMTIME required time format not supported.",
                       "File open error.",
                       "File close error.",
                       "File chunk read error.",
                       "File data read error.",
                       "File chunk write error.",
                       "File data write error.",
                       "Unspecified error."};
  for (uint32_t code = 0; code <= 10; ++code) {
    // Source 0 selects the object's own table, indexed by code 0 to 10.
    wave.setErrorText(code, 0);
    EXPECT_EQ(wave.getErrorText(), own[code]);
  }
  // A code past the table falls back to the last entry.
  wave.setErrorText(4294967295u, 0);
  EXPECT_EQ(wave.getErrorText(), "Unspecified error.");
  // An unknown source gives the fallback even for a valid code.
  wave.setErrorText(4, 3);
  EXPECT_EQ(wave.getErrorText(), "Unspecified error.");
  char text[MAXERRORLENGTH];
  waveInGetErrorTextA(6, text, sizeof text);
  // Sources 1 and 2 defer to the Windows waveIn and waveOut error texts.
  wave.setErrorText(6, 1);
  EXPECT_EQ(wave.getErrorText(), text);
  waveOutGetErrorTextA(6, text, sizeof text);
  wave.setErrorText(6, 2);
  EXPECT_EQ(wave.getErrorText(), text);
  wave.clearErrorText();
  EXPECT_EQ(wave.getErrorText(), "");
}

// The one-pass reader hands out what readWavFile and getData do, across several read blocks,
// with an odd last byte, for every width, and with the same format afterwards.
TEST(ReadWavFile, SamplesInOnePassEqualReadAndGetData) {
  ScratchDir dir;
  // The odd length of 200001 leaves a partial last sample for wider formats. The multiplicative
  // hash fills the bytes with varied, non-repeating values.
  std::string bytes(200001, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"u8", waveFile(1, 1, 8000, 8, bytes)},
      {"s16 stereo", waveFile(1, 2, 44100, 16, bytes)},
      {"s16 one block", waveFile(1, 1, 16000, 16, bytes.substr(0, 65536))},
      {"mu-law", riffForm(riffChunk("fmt ", fmtBody(7, 2, 8000, 8)) + riffChunk("data", bytes))},
      {"24-bit", waveFile(1, 1, 8000, 24, bytes)},
      {"adpcm", waveFile(2, 1, 8000, 4, bytes)},
  };
  for (const Case& c : cases) {
    std::string path = dir.file(c.name);
    writeFile(path, c.file);
    audioFile whole(1, 8000, 8);
    ASSERT_TRUE(whole.readWavFile(path.c_str())) << c.name;
    // Data bytes bound the sample count; the vector is then shrunk to the count getData returns.
    std::vector<int> expected(static_cast<size_t>(whole.getDataBytes()));
    expected.resize(static_cast<size_t>(whole.getData(expected.data(), whole.getDataBytes())));
    audioFile onePass(1, 8000, 8);
    // Starting with values shows that readWavSamples replaces the vector's contents instead of
    // appending.
    std::vector<int> samples = {1, 2, 3};
    ASSERT_TRUE(onePass.readWavSamples(path.c_str(), samples)) << c.name;
    EXPECT_EQ(samples, expected) << c.name;
    EXPECT_EQ(onePass.getBitsPerSample(), whole.getBitsPerSample()) << c.name;
    EXPECT_EQ(onePass.getSampleRate(), whole.getSampleRate()) << c.name;
    EXPECT_EQ(onePass.getChannels(), whole.getChannels()) << c.name;
    // The one-pass reader keeps no data buffer, so its data size stays 0.
    EXPECT_EQ(onePass.getDataBytes(), 0) << c.name;
  }
}
