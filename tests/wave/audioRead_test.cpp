/*
 * Checks audioRead, which picks a reader from the last three characters of the path, returns the
 * samples and fills in rate, bits and channels. WAVE files are refused with a fatal message when
 * their width, rate, channels or format tag are unsupported; FLV files go through the Nellymoser
 * decoder and report one channel even for a stereo tag; raw files are read as 16-bit little-endian
 * mono at 16000 Hz. A length limit is judged from the header or file size before samples are
 * copied. Some cases compare with the decodes of sox and ffmpeg and depend on those tools being
 * present.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audioRead.h"
#include "fatalMessage.h"
#include "flvBuilder.h"
#include "mediaTools.h"
#include "riffBuilder.h"
#include "sampleFiles.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Outputs start at -7 so a value audioRead never wrote stands out.
struct Read {
  std::vector<int> samples;
  int rate = -7, bits = -7, channels = -7;
};

Read readAudio(const std::string& path) {
  Read r;
  // Holds back what audioRead prints to stdout while it reads.
  StdoutCapture out;
  r.samples = audioRead(path.c_str(), r.rate, r.bits, r.channels);
  return r;
}

std::string readError(const std::string& path) {
  // Runs the read and returns the text of the fatal error it raises, as fatalMessage collects it.
  return fatalMessage([&] {
    Read r;
    audioRead(path.c_str(), r.rate, r.bits, r.channels);
  });
}

std::string extensionError(const std::string& path) {
  return "Cannot read audio file \"" + path + "\" based on its extension name...";
}

// Bytes as unsigned values 0 to 255, the form that ffmpeg's u8 output and the 8-bit reader share.
std::vector<int> u8Values(const std::string& bytes) {
  std::vector<int> values;
  for (char c : bytes) values.push_back(static_cast<unsigned char>(c));
  return values;
}

// A WAVE of 16-bit samples 1, -2, 3 at 8000 Hz; an FLV of one Nellymoser block at 22050 Hz;
// two raw samples.
const std::string kWave = waveFile(1, 1, 8000, 16, le16(1) + le16(static_cast<uint16_t>(-2)) + le16(3));
// Flag byte 0x6A: Nellymoser at 22050 Hz, 16-bit, mono; the 64 bytes are one block and decode to
// 256 samples.
const std::string kFlv = FlvBuilder().audio(0x6A, pseudoRandomBytes(64, 5)).bytes();
// The same block in a stereo tag declared 8-bit: still 16-bit values in one channel.
const std::string kFlv8 = FlvBuilder().audio(0x69, pseudoRandomBytes(64, 5)).bytes();
// Two little-endian words, read back as 7 and -8.
const std::string kRaw = le16(7) + le16(static_cast<uint16_t>(-8));

}  // namespace

TEST(AudioRead, ReaderChosenByTheLastThreeCharacters) {
  ScratchDir dir;
  struct Case {
    std::string name;
    const std::string& bytes;
    int rate, bits, count;
  } cases[] = {
      {"clip.WAV", kWave, 8000, 16, 3},  {"clip.wa1", kWave, 8000, 16, 3}, {"clip.WA2", kWave, 8000, 16, 3},
      {"take1wav", kWave, 8000, 16, 3},  {"clip.flv", kFlv, 22050, 16, 256}, {"clip.FLV", kFlv, 22050, 16, 256},
      {"clip.raw", kRaw, 16000, 16, 2},  {"clip.RAW", kRaw, 16000, 16, 2},   {"clip8.flv", kFlv8, 22050, 8, 256},
  };
  // As the cases show, last three characters starting "wa" or "WA" select the wave reader whatever
  // the third is, so "wa1", "WA2" and "take1wav" all read; "flv"/"FLV" and "raw"/"RAW" select the
  // other two readers.
  for (const Case& c : cases) {
    writeFile(dir.file(c.name), c.bytes);
    Read r = readAudio(dir.file(c.name));
    EXPECT_EQ(r.rate, c.rate) << c.name;
    EXPECT_EQ(r.bits, c.bits) << c.name;
    // One channel in every case here, including the FLV whose tag declares stereo.
    EXPECT_EQ(r.channels, 1) << c.name;
    EXPECT_EQ(static_cast<int>(r.samples.size()), c.count) << c.name;
  }
  EXPECT_EQ(readAudio(dir.file("clip.WAV")).samples, (std::vector<int>{1, -2, 3}));
  EXPECT_EQ(readAudio(dir.file("clip.raw")).samples, (std::vector<int>{7, -8}));
  // Declaring 8 bits in the tag changes only the reported width; the decoded values are the same.
  EXPECT_EQ(readAudio(dir.file("clip8.flv")).samples, readAudio(dir.file("clip.flv")).samples);
}

TEST(AudioRead, OtherEndingsAreRefused) {
  ScratchDir dir;
  // Mixed case is refused, and so is a four-letter ending like "wave", although each of these
  // files holds a valid WAVE.
  for (std::string name : {"clip.Flv", "a.Wav", "a.wave", "a.WAv"}) {
    writeFile(dir.file(name), kWave);
    EXPECT_EQ(readError(dir.file(name)), extensionError(dir.file(name)));
  }
  // Names too short to have three last characters, even ones that are files.
  for (std::string name : {"ab", ""}) EXPECT_EQ(readError(name), extensionError(name));
}

TEST(AudioRead, RawFiles) {
  ScratchDir dir;
  // 32001 bytes give 16000 words: the odd last byte is dropped, and each word 01 01 reads as
  // 0x0101.
  writeFile(dir.file("odd.raw"), std::string(32001, '\x01'));
  Read r = readAudio(dir.file("odd.raw"));
  EXPECT_EQ(r.samples.size(), 16000u);
  EXPECT_EQ(r.samples.front(), 0x0101);
  // Bytes 01 80 form 0x8001, which as a signed word is -32767.
  writeFile(dir.file("neg.raw"), std::string("\x01\x80", 2));
  EXPECT_EQ(readAudio(dir.file("neg.raw")).samples, std::vector<int>{-32767});
  // Zero or one byte gives no samples, yet the rate is still reported as 16000.
  for (int size : {0, 1}) {
    writeFile(dir.file("small.raw"), std::string(size, '\x05'));
    r = readAudio(dir.file("small.raw"));
    EXPECT_TRUE(r.samples.empty()) << size;
    EXPECT_EQ(r.rate, 16000);
  }
  // A missing raw file gets a different message from a missing wave file.
  EXPECT_EQ(readError(dir.file("missing.raw")), "Cannot open file " + dir.file("missing.raw") + " (line 100 of lib\\utility)");
}

TEST(AudioRead, UnreadableOrUnsupportedWaveFiles) {
  ScratchDir dir;
  // The same 64 data bytes in every case, so only the fmt chunk decides.
  std::string data(64, '\x10');
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;  // after the path
  } cases[] = {
      {"missing.wav", "", ""},
      {"notriff.wav", "RIFX", ""},
      {"nodata.wav", riffForm(riffChunk("fmt ", fmtBody(1, 1, 8000, 16))), ""},
      {"w24.wav", waveFile(1, 1, 8000, 24, data), ": 24 bits per sample (8 or 16 needed)"},
      {"w32.wav", waveFile(3, 1, 8000, 32, data), ": 32 bits per sample (8 or 16 needed)"},
      {"adpcm.wav", waveFile(2, 1, 8000, 4, data), ": 4 bits per sample (8 or 16 needed)"},
      {"rate0.wav", waveFile(1, 1, 0, 16, data), ": sample rate 0, 1 channels"},
      {"chan0.wav", waveFile(1, 0, 8000, 16, data), ": sample rate 8000, 0 channels"},
      {"alaw.wav", waveFile(6, 1, 8000, 8, data), ": format tag 6 (0x0006), PCM (1) or mu-law (7) needed"},
      {"float16.wav", waveFile(3, 1, 8000, 16, data), ": format tag 3 (0x0003), PCM (1) or mu-law (7) needed"},
      {"mpeg.wav", waveFile(0x55, 1, 8000, 16, data), ": format tag 85 (0x0055), PCM (1) or mu-law (7) needed"},
      {"extensible float.wav",
       riffForm(riffChunk("fmt ", extensibleFmtBody(1, 16000, 16, 3)) + riffChunk("data", data)),
       ": format tag 65534 (0xFFFE), PCM (1) or mu-law (7) needed"},
      {"extensible without its sub-format.wav", waveFile(0xFFFE, 1, 8000, 16, data),
       ": format tag 65534 (0xFFFE), PCM (1) or mu-law (7) needed"},
  };
  // A missing file, a non-RIFF file and a file without a data chunk all get the same open message.
  // Width is judged before the tag: ADPCM at 4 bits and float at 32 bits fail on width, and only
  // 16-bit float reaches the format-tag message.
  for (const Case& c : cases) {
    std::string path = dir.file(c.name);
    // Cases with no bytes are left unwritten, which makes missing.wav absent.
    if (!c.bytes.empty()) writeFile(path, c.bytes);
    std::string expected = c.message.empty() ? "Can't open wave file " + path + " (line 24 in lib\\audioFile)"
                                             : "Unsupported wave file " + path + c.message;
    EXPECT_EQ(readError(path), expected) << c.name;
  }
}

// Judged from the header or the size, before the samples are copied: at most one hour at
// 16000 Hz once resampled.
TEST(AudioRead, OverlongRecordingsAreRefusedBeforeTheyAreRead) {
  ScratchDir dir;
  // The tail of each too-long message, which follows the duration in seconds with three decimals.
  const std::string limit = " s, at most 3600 s (57600000 samples at 16000 Hz) allowed";
  struct Case {
    const char* name;
    std::string head;   // the file's first bytes; zeros follow up to size
    uintmax_t size;
    std::string fatal;  // empty: read
  } cases[] = {
      {"hour1hz.wav", waveFile(1, 1, 1, 16, std::string(2 * 3600, '\0')), 0, ""},
      {"over1hz.wav", waveFile(1, 1, 1, 16, std::string(2 * 3601, '\0')), 0, "3601.000"},
      {"stereo1hz.wav", waveFile(1, 2, 1, 16, std::string(4 * 3600, '\0')), 0, ""},
      {"mulaw1hz.wav", waveFile(7, 1, 1, 8, std::string(3601, '\xff')), 0, "3601.000"},
      {"over8bit.wav", waveFile(1, 1, 1, 8, std::string(3601, '\x80')), 0, "3601.000"},
      // Exactly the limit, and one sample above it.
      {"hour.raw", "", 2 * 57600000ull, ""},
      {"over.raw", "", 2 * 57600001ull, "3600.000"},
      // 77344 Nellymoser blocks at 5500 Hz: 19,800,064 samples, 57,600,187 at 16000 Hz; one
      // block less is 57,599,439.
      {"within.flv", FlvBuilder().audio(0x62, pseudoRandomBytes(64 * 77343, 5)).bytes(), 0, ""},
      {"over.flv", FlvBuilder().audio(0x62, pseudoRandomBytes(64 * 77344, 5)).bytes(), 0, "3600.012"},
  };
  // At 1 Hz each sample is a second: 3600 samples pass and 3601 give 3601.000, and 3600 stereo
  // frames still pass, so channels do not multiply the length. A raw file of 57600001 words lasts
  // 3600.0000625 s, printed as 3600.000 yet refused.
  for (const Case& c : cases) {
    std::string path = dir.file(c.name);
    writeFile(path, c.head);
    // Extends the file with zeros to the given size without writing them, which gives the raw
    // cases their length.
    if (c.size > 0) std::filesystem::resize_file(path, c.size);
    if (c.fatal.empty()) {
      // Within the limit the read must succeed and give samples.
      EXPECT_FALSE(readAudio(path).samples.empty()) << c.name;
    } else {
      // The duration is samples over the file's own rate: 19,800,064 samples at 5500 Hz last
      // 3600.0116 s, printed as 3600.012.
      EXPECT_EQ(readError(path), "Recording " + path + " too long: " + c.fatal + limit) << c.name;
    }
  }
}

TEST(AudioRead, FlvWithoutSamplesIsFatal) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"missing.flv", ""},
      {"empty.flv", ""},
      {"video.flv", FlvBuilder().video("\x12" "abc").bytes()},
      {"flags.flv", FlvBuilder().audio(0x6A, "").bytes()},
      {"wave.flv", kWave},
  };
  for (const Case& c : cases) {
    std::string path = dir.file(c.name);
    // missing.flv is left unwritten; empty.flv is written with no bytes.
    if (std::string(c.name) != "missing.flv") writeFile(path, c.bytes);
    // The decoder reports some of these, such as a non-FLV file, on stderr; that output is
    // captured and dropped so only the fatal message is compared.
    testing::internal::CaptureStderr();
    std::string message = readError(path);
    testing::internal::GetCapturedStderr();
    // A missing, empty or non-FLV file, a file of video only and a tag holding only the flag byte
    // all end in the same message.
    EXPECT_EQ(message, "No audio samples in FLV file " + path) << c.name;
  }
}

TEST(AudioReadDeathTest, NotNellymoserEndsTheProcess) {
  // The threadsafe style reruns the test binary for the death test instead of forking the running
  // state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScratchDir dir;
  // Flag byte 0x2A has format 2, not a Nellymoser format, so the process ends with status 255 and
  // the decoder's message.
  writeFile(dir.file("mp3.flv"), FlvBuilder().audio(0x2A, pseudoRandomBytes(64, 5)).bytes());
  EXPECT_EXIT(readAudio(dir.file("mp3.flv")), testing::ExitedWithCode(255), "stream is not Nellymoser");
}

// Files written by sox and by ffmpeg (which adds a LIST chunk) read as the tool itself decodes
// them.
TEST(AudioRead, MatchesTheToolsOwnDecode) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("ffmpeg");
  ScratchDir dir;
  std::string source = dir.file("source.wav");
  // One stereo 16-bit source at 11025 Hz, converted below into each case's coding by both tools.
  runOrThrow({"sox", "-n", "-r", "11025", "-c", "2", "-b", "16", source, "synth", "0.3", "sine", "300", "sine", "440",
              "vol", "0.8"});
  struct Case {
    const char* name;
    std::vector<std::string> soxFormat, ffmpegFormat;
    bool eightBit;
    int channels;
  } cases[] = {
      {"u8", {"-e", "unsigned", "-b", "8", "-c", "1"}, {"-c:a", "pcm_u8", "-ac", "1"}, true, 1},
      {"s16", {"-e", "signed", "-b", "16", "-c", "1"}, {"-c:a", "pcm_s16le", "-ac", "1"}, false, 1},
      {"mulaw", {"-e", "mu-law", "-b", "8", "-c", "1"}, {"-c:a", "pcm_mulaw", "-ac", "1"}, false, 1},
      {"stereo", {"-e", "signed", "-b", "16", "-c", "2"}, {"-c:a", "pcm_s16le", "-ac", "2"}, false, 2},
      // Both tools write more than two channels as an extensible format with a PCM sub-format.
      {"three channels", {"-e", "signed", "-b", "16", "-c", "3"}, {"-c:a", "pcm_s16le", "-ac", "3"}, false, 3},
  };
  for (const Case& c : cases) {
    std::string bySox = dir.file(std::string("sox_") + c.name + ".wav");
    std::string byFfmpeg = dir.file(std::string("ffmpeg_") + c.name + ".wav");
    std::vector<std::string> sox = {"sox", source};
    sox.insert(sox.end(), c.soxFormat.begin(), c.soxFormat.end());
    sox.push_back(bySox);
    runOrThrow(sox);
    std::vector<std::string> ffmpeg = {"ffmpeg", "-v", "error", "-y", "-i", source};
    ffmpeg.insert(ffmpeg.end(), c.ffmpegFormat.begin(), c.ffmpegFormat.end());
    ffmpeg.push_back(byFfmpeg);
    runOrThrow(ffmpeg);

    std::vector<std::string> soxDecode = {"sox", bySox, "-t", "raw"};
    // sox would otherwise output mu-law bytes; asking for signed 16-bit matches the expansion
    // audioRead performs.
    if (std::string(c.name) == "mulaw") soxDecode.insert(soxDecode.end(), {"-e", "signed", "-b", "16"});
    soxDecode.push_back("-");
    // ffmpeg decodes both 16-bit and mu-law files to s16le; only the u8 case is decoded as u8.
    std::vector<std::string> ffmpegDecode = {"ffmpeg", "-v", "error", "-i", byFfmpeg, "-f", c.eightBit ? "u8" : "s16le", "-"};
    // Each file is checked against the decode of the tool that wrote it.
    for (auto [path, decode] : {std::pair{bySox, soxDecode}, std::pair{byFfmpeg, ffmpegDecode}}) {
      ProcessResult tool = runProcess(decode);
      ASSERT_EQ(tool.status, 0) << tool.err;
      std::vector<int> expected = c.eightBit ? u8Values(tool.out) : s16Values(tool.out);
      Read r = readAudio(path);
      EXPECT_EQ(r.rate, 11025) << path;
      // Mu-law reads report 16 bits, since their values come expanded.
      EXPECT_EQ(r.bits, c.eightBit ? 8 : 16) << path;
      // The file's channel count is reported, three included, and the samples keep the
      // interleaving of the tools' raw output.
      EXPECT_EQ(r.channels, c.channels) << path;
      ASSERT_EQ(r.samples.size(), expected.size()) << path;
      EXPECT_EQ(r.samples, expected) << path;
    }
  }
}

TEST(AudioRead, SoxFilesOfOtherCodingsAreRefused) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> format;
    std::string message;  // after the path
  } cases[] = {{"w24.wav", {"-e", "signed", "-b", "24"}, ": 24 bits per sample (8 or 16 needed)"},
               {"float.wav", {"-e", "floating-point", "-b", "32"}, ": 32 bits per sample (8 or 16 needed)"},
               {"alaw.wav", {"-e", "a-law", "-b", "8"}, ": format tag 6 (0x0006), PCM (1) or mu-law (7) needed"},
               {"adpcm.wav", {"-e", "ms-adpcm"}, ": 4 bits per sample (8 or 16 needed)"}};
  for (const Case& c : cases) {
    // A short sox tone at 8000 Hz mono, in the case's coding.
    std::vector<std::string> argv = {"sox", "-n", "-r", "8000", "-c", "1"};
    argv.insert(argv.end(), c.format.begin(), c.format.end());
    argv.insert(argv.end(), {dir.file(c.name), "synth", "0.1", "sine", "300"});
    runOrThrow(argv);
    EXPECT_EQ(readError(dir.file(c.name)), "Unsupported wave file " + dir.file(c.name) + c.message) << c.name;
  }
}
