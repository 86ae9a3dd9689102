/*
 * Runs the built tagAudioDump in a scratch folder on FLV files made with FlvBuilder. It compares
 * the exit status, standard output, standard error and the WAVE file with what flvDecode and
 * waveHeader give for the same input. Death tests cover fatalError, which prints, logs and exits,
 * and the flvPrint routines, which end the program on codes they do not know.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fatalError.h"
#include "flvBuilder.h"
#include "flvPrint.h"
#include "flvimpl.h"
#include "localTime.h"
#include "fileUtil.h"
#include "testSupport.h"
#include "toolExit.h"
#include "toolSupport.h"

using namespace testsupport;
using testing::ExitedWithCode;

namespace {

// An FLV with a tag of type 18, then one audio tag with the given flags and 64 bytes of fixed
// pseudo-random data per block, so every run decodes the same samples.
std::string audioFlv(uint8_t flags, int blocks) {
  return FlvBuilder().tag(18, "meta").audio(flags, pseudoRandomBytes(64 * static_cast<size_t>(blocks), 5)).bytes();
}

// The samples flvDecode gives for the file, as 16-bit bytes.
std::string decodedBytes(const std::string& path) {
  int count = 0;
  // flvDecode returns an array of count samples that must go back through flvFree; copying first
  // lets it be freed before the conversion.
  short* samples = flvDecode(path.c_str(), nullptr, nullptr, &count, nullptr);
  std::vector<int> values(samples, samples + count);
  flvFree(samples);
  return s16Bytes(values);
}

// What an 8-bit wave holds of values whose spread passes 255: scaled about their rounded mean so
// that the farther extreme lands 127 from 128.
std::string u8Scaled(const std::vector<int>& values) {
  // For -300, 0 and 300, the mean is 0 and the factor is 127/300, giving bytes 1, 128 and 255, and
  // results are clamped to 0..255. The check insists on a spread above 255, the only case this
  // scaling stands for.
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  EXPECT_GT(*high - *low, 255);
  const double mean = std::round(std::accumulate(values.begin(), values.end(), 0.0) / values.size());
  const double factor = 127.0 / std::max(*high - mean, mean - *low);
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(std::clamp(std::round((v - mean) * factor) + 128, 0.0, 255.0)));
  return bytes;
}

}  // namespace

// Zero, one or three arguments end with status 255 and the usage line on standard error, write
// nothing to standard output and create no file in the folder.
TEST(TagAudioDump, WrongArgumentCountsGiveTheUsage) {
  ScratchDir dir;
  writeFile(dir.file("in.flv"), audioFlv(0x6A, 1));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"in.flv"}, {"in.flv", "out.wav", "more"}}) {
    ProcessResult r = runTagAudioDumpProcess(args, dir.path());
    EXPECT_EQ(r.status, 255);
    // rfind from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(r.err.rfind("Usage: tagAudioDump inputFile.flv outputFile.wav: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"in.flv"});
  }
}

// Three 64-byte blocks give 768 samples in each case. 16-bit output is the decoded samples after a
// header of 1536 data bytes with alignment 2. Declared 8-bit output is those samples scaled by
// u8Scaled after a header of 768 bytes with alignment 1.
TEST(TagAudioDump, ConvertsByTheFlags) {
  ScratchDir dir;
  struct Case {
    const char* name;
    uint8_t flags;
    const char* line;
    uint32_t rate;
    uint16_t bits;
  } cases[] = {
      {"22050 mono", 0x6A, "mono, nbits=16, fs=22050, waveLen=768\n", 22050, 16},
      {"stereo", 0x6B, "stereo, nbits=16, fs=22050, waveLen=768\n", 22050, 16},
      // The 16-bit values of the decoder brought into the 8-bit range.
      {"declared 8-bit", 0x68, "mono, nbits=8, fs=22050, waveLen=768\n", 22050, 8},
      {"declared 8-bit at 8 kHz", 0x50, "mono, nbits=8, fs=8000, waveLen=768\n", 8000, 8},
      {"8 kHz", 0x52, "mono, nbits=16, fs=8000, waveLen=768\n", 8000, 16},
  };
  for (const Case& c : cases) {
    writeFile(dir.file("in.flv"), audioFlv(c.flags, 3));
    ProcessResult r = runTagAudioDumpProcess({"in.flv", "out.wav"}, dir.path());
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.out, std::string("Reading in.flv...\n") + c.line + "Saving \"out.wav\"...\n") << c.name;
    std::string data = decodedBytes(dir.file("in.flv"));
    std::string expected = c.bits == 16 ? waveHeader(1, 1, c.rate, 16, 2, 1536) + data
                                        : waveHeader(1, 1, c.rate, 8, 1, 768) + u8Scaled(s16Values(data));
    EXPECT_EQ(readFile(dir.file("out.wav")), expected) << c.name;
  }
}

// Inputs that are empty, have no audio samples, are not FLV or are absent all end with status 255
// and the size-of-zero line, and leave no out.wav. Only the output before that line and standard
// error differ between cases.
TEST(TagAudioDump, NoSamplesGiveNoFile) {
  ScratchDir dir;
  writeFile(dir.file("empty.flv"), "");
  writeFile(dir.file("video.flv"), FlvBuilder().video("\x12" "ab").bytes());
  writeFile(dir.file("flags.flv"), FlvBuilder().audio(0x6A, "short").bytes());
  writeFile(dir.file("text.flv"), "not an FLV file");
  struct Case {
    const char* input;
    const char* out;
    const char* err;
  } cases[] = {
      {"empty.flv", "Warning: flvFileSize=0! (line 310 of ../flvimpl)\n", ""},
      {"video.flv", "", ""},
      {"flags.flv", "", ""},
      {"text.flv", "", "Unknown file format!\n"},
      {"missing.flv", "", "flv_fopen: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = runTagAudioDumpProcess({c.input, "out.wav"}, dir.path());
    EXPECT_EQ(r.status, 255) << c.input;
    EXPECT_EQ(r.out, std::string("Reading ") + c.input + "...\n" + c.out + c.input + " has a size of zero!\n");
    EXPECT_EQ(r.err, c.err) << c.input;
    EXPECT_FALSE(fileExists(dir.file("out.wav").c_str())) << c.input;
  }
}

// An output folder that does not exist ends with status 1 after the saving line; a wrong first
// previous-tag size stops reading with status 255 before any file is written.
TEST(TagAudioDump, UnwritableOutputAndCorruptInput) {
  ScratchDir dir;
  writeFile(dir.file("in.flv"), audioFlv(0x6A, 1));
  ProcessResult r = runTagAudioDumpProcess({"in.flv", "missing/out.wav"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(r.out.find("Saving")), "Saving \"missing/out.wav\"...\nCannot write wav file!\n");

  writeFile(dir.file("bad.flv"), FlvBuilder().firstPreviousSize(1).audio(0x6A, "").bytes());
  r = runTagAudioDumpProcess({"bad.flv", "out.wav"}, dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "Corrupt file (tag size check failed)\n");
  EXPECT_FALSE(fileExists(dir.file("out.wav").c_str()));
}

// The child sends standard output to a file and moves into the scratch folder, ending with 99 if
// either step fails, so the expected status 1 cannot match. fatalError must print the text,
// percent signs included, with a newline. It must also write the text with CRLF into a log named
// from the fixed clock, readable and writable only by the owner.
TEST(TagAudioDumpDeathTest, FatalRoutinePrintsLogsAndExits) {
  ScratchDir dir;
  setLocalTimeHook(fixedTestTime);
  EXPECT_EXIT(
      {
        int fd = open(dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0 || chdir(dir.path().c_str()) != 0) _exit(99);
        fatalError("Out of memory reading 100% x.flv");
      },
      ExitedWithCode(1), "");
  // The hook is cleared so that later tests read the real clock.
  setLocalTimeHook(nullptr);
  EXPECT_EQ(readFile(dir.file("stdout.txt")), "Out of memory reading 100% x.flv\n");
  std::string log = dir.file("error_20140102_030405.log");
  EXPECT_EQ(readFile(log), "Out of memory reading 100% x.flv\r\n");
  struct stat st;
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Each print routine writes one line for a known code; the tag's timestamp of 1500 shows as 1.500.
TEST(FlvPrint, Lines) {
  StdoutCapture out;
  flvPrintAudioFormat(0x6A);
  flvPrintAudioFormat(0x21);
  flvPrintAudioFormat(0x5C);
  flvTagHeader tag{9, 65, 1500, {0, 0, 0}};
  flvPrintTag(tag);
  tag.type = 18;
  flvPrintTag(tag);
  flvPrintVideoFormat(0x12);
  flvPrintVideoFormat(0x34);
  EXPECT_EQ(out.finish(),
            "audio format: mono, 16-bit samples, 22.00kHz, Nellymoser\n"
            "audio format: stereo, 8-bit samples, 5.50kHz, MP3\n"
            "audio format: mono, 8-bit samples, 44.00kHz, Nellymoser 8kHz mono\n"
            "read video tag, body_len = 65, timestamp = 1.500\n"
            "read meta tag, body_len = 65, timestamp = 1.500\n"
            "video format: Sorensen H.263 keyframe\n"
            "video format: On2 VP6 disposable inter frame\n");
}

// Each unknown code ends the process with status 255 and exactly one Corrupt file line on standard
// error.
TEST(FlvPrintDeathTest, UnknownCodesEndAsCorrupt) {
  flvTagHeader tag{7, 1, 0, {0, 0, 0}};
  EXPECT_EXIT(flvPrintTag(tag), ExitedWithCode(255), "^Corrupt file \\(bad tag type\\)\n$");
  EXPECT_EXIT(flvPrintAudioFormat(0x3A), ExitedWithCode(255), "^Corrupt file \\(unknown audio format\\)\n$");
  EXPECT_EXIT(flvPrintVideoFormat(0x15), ExitedWithCode(255), "^Corrupt file \\(unknown video codec\\)\n$");
  EXPECT_EXIT(flvPrintVideoFormat(0x02), ExitedWithCode(255), "^Corrupt file \\(unknown video frametype\\)\n$");
}
