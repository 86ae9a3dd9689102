/*
 * Checks flvDecode, which reads an FLV file, decodes the Nellymoser audio of its audio tags with
 * one decoder state into a buffer of shorts released by flvFree, and reports rate, bits, sample
 * count and channels through pointers. An optional length check is shown the total sample count
 * and the first tag's rate before decoding and may refuse the file. Files it cannot open or
 * recognise give null with the outputs untouched, while corrupt or foreign streams end the process
 * with status 255 and a message on stderr. The record readers, the flag parser, sample saturation
 * and flvWalk, which reports corruption as a status and reason, are checked directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "flvBuilder.h"
#include "flvimpl.h"
#include "mediaTools.h"
#include "testSupport.h"

using namespace testsupport;
using testing::ExitedWithCode;

namespace {

// Sentinel for the outputs, so a value flvDecode never wrote is seen.
constexpr int kUnset = -7;

struct Decoded {
  std::vector<short> samples;
  bool null = true;
  int rate = kUnset, bits = kUnset, count = kUnset, channels = kUnset;
  std::string out, err;
};

// Captures stdout and stderr around the call, copies count samples out and frees the buffer
// through flvFree, which also accepts null.
Decoded decodeFile(const std::string& path, const flvLengthCheck& accept = nullptr) {
  Decoded d;
  StdoutCapture out;
  testing::internal::CaptureStderr();
  short* s = flvDecode(path.c_str(), &d.rate, &d.bits, &d.count, &d.channels, accept);
  d.err = testing::internal::GetCapturedStderr();
  d.out = out.finish();
  d.null = s == nullptr;
  if (s != nullptr && d.count > 0) d.samples.assign(s, s + d.count);
  flvFree(s);
  return d;
}

Decoded decodeBytes(const std::string& bytes, const flvLengthCheck& accept = nullptr) {
  ScratchDir dir;
  writeFile(dir.file("x.flv"), bytes);
  return decodeFile(dir.file("x.flv"), accept);
}

// n Nellymoser blocks of 64 bytes each; one block decodes to 256 samples.
std::string blocks(int n, uint32_t seed = 1) { return pseudoRandomBytes(64 * static_cast<size_t>(n), seed); }

// Used inside death tests: only count is given a target, and the process is expected to exit
// before flvDecode returns.
void decodeAndExit(const std::string& bytes, const flvLengthCheck& accept = nullptr) {
  ScratchDir dir;
  writeFile(dir.file("x.flv"), bytes);
  int count;
  flvDecode(dir.file("x.flv").c_str(), nullptr, nullptr, &count, nullptr, accept);
}

}  // namespace

TEST(FlvDecode, ReturningCases) {
  // Format 5 (0x5_) gives 8000 Hz and one channel whatever the low bits say, as 0x5F shows, while
  // format 6 takes rate and stereo from them; the 8-bit flag changes the reported width but not
  // the 256 samples per block. A partial block is dropped, so 100 bytes give 256 samples and 128
  // give 512.
  struct Case {
    const char* name;
    std::string bytes;
    bool null;
    int rate, bits, count, channels;
  } cases[] = {
      {"0x52", FlvBuilder().audio(0x52, blocks(1)).bytes(), false, 8000, 16, 256, 1},
      {"0x6F", FlvBuilder().audio(0x6F, blocks(1)).bytes(), false, 44100, 16, 256, 2},
      {"0x62", FlvBuilder().audio(0x62, blocks(1)).bytes(), false, 5500, 16, 256, 1},
      {"0x66", FlvBuilder().audio(0x66, blocks(1)).bytes(), false, 11025, 16, 256, 1},
      {"0x5F", FlvBuilder().audio(0x5F, blocks(1)).bytes(), false, 8000, 16, 256, 1},
      {"declared 8-bit", FlvBuilder().audio(0x50, blocks(1)).bytes(), false, 8000, 8, 256, 1},
      {"declared 8-bit stereo", FlvBuilder().audio(0x6D, blocks(1)).bytes(), false, 44100, 8, 256, 2},
      {"stream id byte 8", FlvBuilder().tag(8, "\x6A" + blocks(1), 5, {1, 0, 0}).bytes(), false, 22050, 16, 256, 1},
      {"flags only", FlvBuilder().audio(0x6A, "").bytes(), true, 22050, 16, 0, 1},
      {"100 bytes", FlvBuilder().audio(0x6A, pseudoRandomBytes(100, 3)).bytes(), false, 22050, 16, 256, 1},
      {"128 bytes", FlvBuilder().audio(0x6A, pseudoRandomBytes(128, 3)).bytes(), false, 22050, 16, 512, 1},
      {"empty audio tag", FlvBuilder().tag(8, "").audio(0x6A, blocks(1)).bytes(), false, 22050, 16, 256, 1},
      {"video only", FlvBuilder().video("\x12" "abc").video("\x22").bytes(), true, kUnset, kUnset, 0, kUnset},
      {"no tags", FlvBuilder().bytes(), true, kUnset, kUnset, 0, kUnset},
      {"mixed tags", FlvBuilder().tag(18, "meta").video("\x12").audio(0x6A, blocks(2)).video("\x22").audio(0x6A, blocks(1)).bytes(),
       false, 22050, 16, 768, 1},
      {"header only", std::string("FLV\x01\x04\0\0\0\x09", 9), true, kUnset, kUnset, 0, kUnset},
  };
  // Null comes back when no sample was decoded: a tag with only the flag byte still sets the
  // outputs from it, while files without an audio tag, like video only or a bare header, leave
  // them unset; tags of other types and empty audio tags are skipped.
  for (const Case& c : cases) {
    Decoded d = decodeBytes(c.bytes);
    EXPECT_EQ(d.null, c.null) << c.name;
    EXPECT_EQ(d.rate, c.rate) << c.name;
    EXPECT_EQ(d.bits, c.bits) << c.name;
    EXPECT_EQ(d.count, c.count) << c.name;
    EXPECT_EQ(d.channels, c.channels) << c.name;
    // No case prints anything to stdout or stderr.
    EXPECT_EQ(d.out + d.err, "") << c.name;
  }
}

// The check sees the samples of every audio tag's whole blocks and the first tag's rate; a file
// it refuses is not decoded and leaves the outputs as they were.
TEST(FlvDecode, LengthCheckJudgesTheTagsBeforeDecoding) {
  struct Case {
    const char* name;
    std::string bytes;
    bool asked;
    int64_t count;
    int rate;
  } cases[] = {
      {"tags between", FlvBuilder().audio(0x62, blocks(2)).video("\x12").audio(0x62, blocks(1) + "abc").bytes(), true,
       768, 5500},
      {"8 kHz mono", FlvBuilder().audio(0x52, blocks(1)).bytes(), true, 256, 8000},
      {"flags only", FlvBuilder().audio(0x6A, "").bytes(), true, 0, 22050},
      {"empty audio tag first", FlvBuilder().tag(8, "").audio(0x6F, blocks(1)).bytes(), true, 256, 44100},
      {"video only", FlvBuilder().video("\x12").bytes(), false, 0, 0},
  };
  for (const Case& c : cases) {
    for (bool verdict : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (verdict ? " accepted" : " refused"));
      int asked = 0;
      int64_t seenCount = -1;
      int seenRate = -1;
      // Counts the calls and records what the check was shown, answering with the case's verdict.
      Decoded d = decodeBytes(c.bytes, [&](int64_t count, int rate) {
        ++asked;
        seenCount = count;
        seenRate = rate;
        return verdict;
      });
      // Asked once per file whenever there is an audio tag, even one holding only flags, and never
      // for video only. In "tags between" the three bytes after the third block are not a whole
      // block, so the count is 3 * 256 = 768.
      EXPECT_EQ(asked, c.asked ? 1 : 0);
      if (c.asked) {
        EXPECT_EQ(std::vector<int64_t>({seenCount, seenRate}), std::vector<int64_t>({c.count, c.rate}));
      }
      EXPECT_EQ(d.out + d.err, "");
      // The same file decoded without a check, the reference for an accepted file.
      Decoded plain = decodeBytes(c.bytes);
      if (verdict || !c.asked) {
        EXPECT_EQ(d.samples, plain.samples);
        EXPECT_EQ(d.count, plain.count);
        EXPECT_EQ(d.rate, plain.rate);
      } else {
        // A refused file returns null and leaves all four outputs at kUnset.
        EXPECT_TRUE(d.null);
        EXPECT_EQ(d.rate + d.bits + d.count + d.channels, 4 * kUnset);
      }
    }
  }
}

TEST(FlvDecode, NotReadFilesLeaveTheOutputs) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string path;
    const char* err;
  } cases[] = {
      {"version 2", "", "Unknown file format!\n"},
      {"8 bytes", "", "Unknown file format!\n"},
      {"not FLV", "", "Unknown file format!\n"},
      {"missing", dir.file("missing.flv"), "flv_fopen: No such file or directory\n"},
      {"folder", dir.path(), "flv_fopen: Is a directory\n"},
      {"over 2 GiB", "", "flv_malloc: File too large\n"},
  };
  // Version 2, a header one byte short of nine and a RIFF header all count as unknown formats.
  writeFile(dir.file("version 2"), FlvBuilder(2).audio(0x52, blocks(1)).bytes());
  writeFile(dir.file("8 bytes"), "FLV\x01\x04\0\0\0");
  writeFile(dir.file("not FLV"), "RIFF....WAVEfmt ");
  // Starts as a valid empty FLV and is then extended to 2^31 bytes, a size flvDecode refuses
  // before reading.
  writeFile(dir.file("over 2 GiB"), FlvBuilder().bytes());
  // Sparse, so nothing of it is stored.
  ASSERT_EQ(truncate(dir.file("over 2 GiB").c_str(), int64_t{1} << 31), 0);
  for (Case& c : cases) {
    Decoded d = decodeFile(c.path.empty() ? dir.file(c.name) : c.path);
    EXPECT_TRUE(d.null) << c.name;
    EXPECT_EQ(d.err, c.err) << c.name;
    // All four outputs stay at kUnset; the missing file and the folder report the system's error
    // text after "flv_fopen: ".
    EXPECT_EQ(d.rate + d.bits + d.count + d.channels, 4 * kUnset) << c.name;
  }
}

TEST(FlvDecode, EmptyFileWarnsAndSetsTheOutputs) {
  Decoded d = decodeBytes("");
  EXPECT_TRUE(d.null);
  // Unlike the unreadable files, an empty one prints a warning to stdout and sets the outputs,
  // with channels 1 and the rest 0.
  EXPECT_EQ(d.out, "Warning: flvFileSize=0! (line 310 of lib\\flvimpl)\n");
  EXPECT_EQ(std::vector<int>({d.rate, d.bits, d.count, d.channels}), std::vector<int>({0, 0, 0, 1}));
}

TEST(FlvDecode, NullNameAndNullOutputs) {
  testing::internal::CaptureStderr();
  // A null name is reported on stderr with a message beginning "flv_flvFile is NULL: ".
  EXPECT_EQ(flvDecode(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("flv_flvFile is NULL: ", 0), 0u);
  ScratchDir dir;
  writeFile(dir.file("x.flv"), FlvBuilder().audio(0x52, blocks(2)).bytes());
  // All four outputs may be null on a readable file; the buffer is still returned.
  short* s = flvDecode(dir.file("x.flv").c_str(), nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(s, nullptr);
  flvFree(s);
  flvFree(nullptr);
}

TEST(FlvDecode, OneDecoderStateForTheWholeFile) {
  std::string b1 = blocks(1, 11), b2 = blocks(1, 12), b3 = blocks(1, 13), b4 = blocks(1, 14);
  Decoded oneTag = decodeBytes(FlvBuilder().audio(0x6A, b1 + b2 + b3 + b4).bytes());
  Decoded split = decodeBytes(FlvBuilder().audio(0x6A, b1 + b2).video("\x12" "xy").audio(0x6A, b3 + b4).bytes());
  // Four blocks of 256 samples each.
  ASSERT_EQ(oneTag.count, 1024);
  EXPECT_EQ(oneTag.samples, split.samples);
  // The state matters: B3-B4 from a fresh decoder differ, so a decoder per tag would fail.
  Decoded fresh = decodeBytes(FlvBuilder().audio(0x6A, b3 + b4).bytes());
  // The last 512 samples, those of b3 and b4 decoded within the whole file.
  EXPECT_NE(fresh.samples, std::vector<short>(oneTag.samples.begin() + 512, oneTag.samples.end()));
}

TEST(FlvDecode, ScaledFloatsSaturateAndTruncate) {
  struct Case {
    float in;
    short out;
  } cases[] = {{32767.9f, 32767}, {40000.0f, 32767}, {32767.0f, 32767},  {-32768.5f, -32768}, {-40000.0f, -32768},
               {-32768.0f, -32768}, {1.9f, 1},      {-1.9f, -1},        {-0.9f, 0},         {0.0f, 0}};
  // Values are truncated toward zero and clamped to -32768..32767, so -0.9 gives 0 and 40000 gives
  // 32767.
  for (const Case& c : cases) EXPECT_EQ(flvSampleFromScaled(c.in), c.out) << c.in;
}

TEST(FlvDecode, HeaderRecordsAndFlags) {
  const unsigned char header[] = {'F', 'L', 'V', 1, 5, 0, 0, 1, 2};
  flvHeader h;
  // Nine bytes consumed; the header size is the last four bytes big-endian, 0x00000102 = 258.
  EXPECT_EQ(flvReadHeader(h, header), 9);
  EXPECT_EQ(h.version, 1);
  EXPECT_EQ(h.flags, 5);
  EXPECT_EQ(h.headerSize, 258u);
  const unsigned char tagBytes[] = {9, 0, 1, 2, 0x12, 0x34, 0x56, 0x78, 7, 0, 0};
  flvTagHeader t;
  // Eleven bytes consumed: type 9, data size 00 01 02 = 258, timestamp from 12 34 56, and a
  // nonzero first stream id byte, here 7, is accepted.
  EXPECT_EQ(flvReadTagHeader(t, tagBytes), 11);
  EXPECT_EQ(t.type, 9);
  EXPECT_EQ(t.dataSize, 258u);
  EXPECT_EQ(t.timestamp, 0x123456u);
  EXPECT_EQ(t.streamId[0], 7);
  struct Case {
    uint8_t flags, stereo, bits, rateCode;
  } cases[] = {{0x52, 0, 16, 8}, {0x6F, 1, 16, 44}, {0x62, 0, 16, 5}, {0x5F, 0, 16, 8}, {0x50, 0, 8, 8}, {0x69, 1, 8, 22}};
  // Bit 1 gives 16 or 8 bits; stereo follows the lowest bit for format 6 but stays 0 for format 5,
  // and rateCode is the rate in thousands of Hz rounded down: 5, 8, 22 or 44.
  for (const Case& c : cases) {
    flvAudioFormat f;
    flvParseAudioFlags(f, c.flags);
    EXPECT_EQ(std::vector<int>({f.stereo, f.bitsPerSample, f.rateCode}),
              std::vector<int>({c.stereo, c.bits, c.rateCode}))
        << int(c.flags);
  }
}

TEST(FlvDecodeDeathTest, CorruptAndForeignFilesEndTheProcess) {
  std::string good = FlvBuilder().audio(0x52, blocks(1)).bytes();
  // A previous size must be the tag's 11 header bytes plus its data; a flag-only tag makes 12, so
  // 13 is refused. Stream id bytes 9 and 10 must be zero, format 4 is refused like MP3, and a
  // later tag may not change 0x52 to 0x5A.
  struct Case {
    const char* name;
    std::string bytes;
    const char* err;
  } cases[] = {
      {"first previous size 1", FlvBuilder().firstPreviousSize(1).audio(0x52, blocks(1)).bytes(),
       "^Corrupt file \\(tag size check failed\\)\n$"},
      {"wrong later size", FlvBuilder().audio(0x52, "").previousSize(13).audio(0x52, "").bytes(),
       "^Corrupt file \\(tag size check failed\\)\n$"},
      {"stream id byte 9", FlvBuilder().tag(8, "\x52", 0, {0, 1, 0}).bytes(), "^Corrupt file \\(tag padding ignored\\)\n$"},
      {"stream id byte 10", FlvBuilder().video("a").tag(9, "b", 0, {0, 0, 1}).bytes(),
       "^Corrupt file \\(tag padding ignored\\)\n$"},
      {"MP3", FlvBuilder().audio(0x2E, blocks(1)).bytes(), "^stream is not Nellymoser\n$"},
      {"Nellymoser 16 kHz", FlvBuilder().audio(0x42, blocks(1)).bytes(), "^stream is not Nellymoser\n$"},
      {"format change", FlvBuilder().audio(0x52, blocks(1)).audio(0x5A, blocks(1)).bytes(),
       "^Corrupt file \\(changed audio format midstream\\)\n$"},
      {"previous size cut", good.substr(0, 11), "^Corrupt file \\(truncated file\\)\n$"},
      {"tag header cut", good.substr(0, 13 + 10), "^Corrupt file \\(truncated file\\)\n$"},
      {"tag data cut", good.substr(0, 13 + 11 + 64), "^Corrupt file \\(truncated file\\)\n$"},
      {"last previous size cut", good.substr(0, good.size() - 1), "^Corrupt file \\(truncated file\\)\n$"},
  };
  // The cuts follow the layout: 9 header bytes and the 4-byte first previous size make 13, a tag
  // header adds 11, and the data is the flag byte plus one 64-byte block, so 13 + 11 + 64 stops
  // one byte short.
  for (const Case& c : cases) {
    EXPECT_EXIT(decodeAndExit(c.bytes), ExitedWithCode(255), c.err) << c.name;
  }
  // A length check that refuses everything is not asked about a foreign stream.
  EXPECT_EXIT(decodeAndExit(FlvBuilder().audio(0x2E, blocks(1)).bytes(), [](int64_t, int) { return false; }),
              ExitedWithCode(255), "^stream is not Nellymoser\n$");
}

TEST(FlvDecodeDeathTest, ExitingRecordReaders) {
  const unsigned char padded[] = {8, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2};
  flvTagHeader t;
  // Type 8, size 1, timestamp 0 and stream id 0 0 2: a nonzero last stream id byte ends the
  // process from the record reader itself.
  EXPECT_EXIT(flvReadTagHeader(t, padded), ExitedWithCode(255), "^Corrupt file \\(tag padding ignored\\)\n$");
  flvAudioFormat f;
  EXPECT_EXIT(flvParseAudioFlags(f, 0x2E), ExitedWithCode(255), "^stream is not Nellymoser\n$");
  // flvCorruptExit puts the reason in parentheses after "Corrupt file".
  EXPECT_EXIT(flvCorruptExit("why"), ExitedWithCode(255), "^Corrupt file \\(why\\)\n$");
}

TEST(FlvDecode, EveryCutOfARealFileIsAPrefixOrAnError) {
  REQUIRE_TOOL("ffmpeg");
  ScratchDir dir;
  std::string path = dir.file("cut.flv");
  runOrThrow({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=f=300:r=22050:d=0.25", "-ac", "1", "-c:a",
              "nellymoser", path});
  std::string image = readFile(path);
  auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
  // flvWalk takes the whole image in memory and returns a status, a reason when corrupt and a
  // sample buffer released with free.
  flvWalkResult full = flvWalk(bytes, static_cast<int64_t>(image.size()));
  ASSERT_EQ(full.status, flvWalkStatus::decoded);
  ASSERT_GT(full.sampleCount, 0);
  int prefixes = 0, truncated = 0;
  for (size_t cut = 0; cut < image.size(); ++cut) {
    // A copy of exactly the cut length, so any read past it is caught by the sanitizer.
    std::vector<unsigned char> part(bytes, bytes + cut);
    flvWalkResult r = flvWalk(part.data(), static_cast<int64_t>(cut));
    // Zero bytes is an empty file and any cut inside the 9-byte header an unknown format; past
    // that a cut either fails as truncated or decodes a prefix of the full samples.
    if (cut == 0) {
      EXPECT_EQ(r.status, flvWalkStatus::emptyFile);
    } else if (cut < 9) {
      EXPECT_EQ(r.status, flvWalkStatus::unknownFormat) << cut;
    } else if (r.status == flvWalkStatus::corrupt) {
      EXPECT_STREQ(r.reason, "truncated file") << cut;
      ++truncated;
    } else {
      ASSERT_EQ(r.status, flvWalkStatus::decoded) << cut;
      ASSERT_LE(r.sampleCount, full.sampleCount);
      EXPECT_TRUE(std::equal(r.samples, r.samples + r.sampleCount, full.samples)) << cut;
      ++prefixes;
    }
    free(r.samples);
  }
  free(full.samples);
  // Both outcomes must occur more than once, so the cuts do reach both kinds of ending.
  EXPECT_GT(prefixes, 1);
  EXPECT_GT(truncated, 1);
}
