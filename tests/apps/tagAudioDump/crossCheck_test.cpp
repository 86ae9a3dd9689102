// Cross-checks of the conversion and of the written WAVE files against ffmpeg, sox and python3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>

#include "audioFile.h"
#include "flvBuilder.h"
#include "flvimpl.h"
#include "mediaTools.h"
#include "riffBuilder.h"
#include "testSupport.h"
#include "toolSupport.h"

using namespace testsupport;

namespace {

// Runs soxi once for each option and joins each run's standard output. The result is one line each
// for channels, rate, bits, encoding and sample count, in that order. Exit statuses are not
// checked.
std::string soxInfo(const std::string& path) {
  std::string info;
  for (const char* option : {"-c", "-r", "-b", "-e", "-s"}) {
    ProcessResult r = runProcess({"soxi", option, path});
    info += r.out;
  }
  return info;
}

// The optional encoding arguments go after "-t raw" and before "-", so they shape the output. For
// example, {"-e", "signed", "-b", "16"} turns mu-law into 16-bit signed samples. A nonzero status
// fails the test, but the output is still returned.
std::string soxRaw(const std::string& path, const std::vector<std::string>& encoding = {}) {
  std::vector<std::string> argv = {"sox", path, "-t", "raw"};
  argv.insert(argv.end(), encoding.begin(), encoding.end());
  argv.push_back("-");
  ProcessResult r = runProcess(argv);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// python3's wave module: "channels width rate frames" and the frames in hex.
std::string pythonWave(const std::string& path) {
  // The script gets the path as sys.argv[1]. Its first line uses print's spacing, e.g. "1 2 22050
  // 1280".
  ProcessResult r = runProcess({python3Path(), "-c",
                                "import sys, wave\n"
                                "w = wave.open(sys.argv[1])\n"
                                "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
                                "print(w.readframes(w.getnframes()).hex())\n",
                                path});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// Gives two lowercase digits per byte, high nibble first, as Python's bytes.hex() does; for
// example, byte 200 becomes "c8".
std::string hex(const std::string& bytes) {
  std::ostringstream out;
  for (unsigned char b : bytes) out << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
  return out.str();
}

std::string ffmpegS16(const std::string& path) {
  // "-v error" limits stderr to errors. The samples leave on stdout as raw little-endian 16-bit
  // values.
  ProcessResult r = runProcess({"ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

}  // namespace

// For two source signals at four rates, ffmpeg's Nellymoser FLV is converted by tagAudioDump. The
// WAVE output must equal ffmpeg's own truncated decode, sample for sample.
TEST(CrossCheck, NellymoserConversionMatchesFfmpeg) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("ffmpeg");
  ScratchDir dir;
  for (std::string kind : {"sweep", "square"}) {
    std::string source = makeSourceWave(dir.path(), kind);
    for (int rate : {8000, 11025, 22050, 44100}) {
      std::string flv = makeNellymoserFlv(dir.path(), source, rate);
      std::string image = readFile(flv);
      flvWalkResult walk = flvWalk(reinterpret_cast<const unsigned char*>(image.data()), static_cast<int64_t>(image.size()));
      // Only the flags are used, so the sample buffer the walk returns is released at once.
      free(walk.samples);
      // At 8000 Hz the whole flag byte must be 0x52, whose upper nibble is 5. At the other rates
      // only the upper four bits are checked, and they must be 6.
      if (rate == 8000) {
        EXPECT_EQ(walk.audioFlags, 0x52);
      } else {
        EXPECT_EQ(walk.audioFlags >> 4, 6) << rate;
      }
      ProcessResult r = runTagAudioDumpProcess({flv, dir.file("out.wav")}, dir.path());
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      std::string wav = readFile(dir.file("out.wav"));
      std::vector<int> reference = ffmpegDecodeTruncated(flv);
      // The header fills the first 46 bytes. Its data length is two bytes per reference sample, so
      // 1000 samples give 2000.
      ASSERT_EQ(wav.substr(0, 46), waveHeader(1, 1, static_cast<uint32_t>(rate), 16, 2,
                                              static_cast<uint32_t>(2 * reference.size())))
          << kind << " " << rate;
      std::vector<int> samples = s16Values(wav.substr(46));
      ASSERT_EQ(samples.size(), reference.size());
      // Both truncate the scaled decoder output toward zero, so every sample is the same.
      int worst = 0;
      for (size_t i = 0; i < samples.size(); ++i) worst = std::max(worst, std::abs(samples[i] - reference[i]));
      EXPECT_EQ(worst, 0) << kind << " " << rate;
      // Standard output must report the sample count as waveLen, ending a line.
      EXPECT_NE(r.out.find("waveLen=" + std::to_string(reference.size()) + "\n"), std::string::npos);
    }
  }
  // At 16000 Hz ffmpeg writes sound format 4, which is not accepted.
  std::string flv = makeNellymoserFlv(dir.path(), makeSourceWave(dir.path(), "sweep", 0.5), 16000);
  // The 16000 Hz file must be refused with status 255 and exactly this message.
  ProcessResult r = runTagAudioDumpProcess({flv, dir.file("out16.wav")}, dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "stream is not Nellymoser\n");
}

// An ffmpeg FLV whose flags are edited to declare 8 bits: the 16-bit samples, brought into the
// 8-bit range by the writer, read back in sox as unsigned bytes.
TEST(CrossCheck, EightBitDeclarationWritesBytes) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("soxi");
  REQUIRE_TOOL("ffmpeg");
  ScratchDir dir;
  std::string flv = makeNellymoserFlv(dir.path(), makeSourceWave(dir.path(), "sweep"), 22050);
  int edited = 0;
  // The rewritten copy declares 0x68 in its tags' flag bytes. edited must be positive, which shows
  // that at least one tag was changed.
  writeFile(dir.file("declared8.flv"), withAudioFlags(readFile(flv), 0x68, edited));
  ASSERT_GT(edited, 0);
  ProcessResult r = runTagAudioDumpProcess({"declared8.flv", "out.wav"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The reference decode comes from the unedited file, since its samples are the same.
  std::vector<int> reference = ffmpegDecodeTruncated(flv);
  EXPECT_NE(r.out.find("mono, nbits=8, fs=22050, waveLen=" + std::to_string(reference.size()) + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(soxInfo(dir.file("out.wav")), "1\n22050\n8\nUnsigned Integer PCM\n" + std::to_string(reference.size()) + "\n");
  std::string bytes = soxRaw(dir.file("out.wav"));
  ASSERT_EQ(bytes.size(), reference.size());
  const auto [low, high] = std::minmax_element(reference.begin(), reference.end());
  // The expected bytes centre on the rounded mean and are scaled so the farther extreme lands 127
  // away from 128. With mean 0, low -1000 and high 500, factor = 0.127, so -1000 maps to 1 and 500
  // to 191.5.
  const double mean = std::round(std::accumulate(reference.begin(), reference.end(), 0.0) / reference.size());
  const double factor = 127.0 / std::max(*high - mean, mean - *low);
  double worst = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    double expected = (reference[i] - mean) * factor + 128;
    worst = std::max(worst, std::abs(static_cast<unsigned char>(bytes[i]) - expected));
  }
  // A tolerance of one byte value absorbs the writer's rounding.
  EXPECT_LE(worst, 1.0);
}

TEST(CrossCheck, WrittenWavesReadBackInSoxAndPython) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("soxi");
  REQUIRE_TOOL(python3Path());
  ScratchDir dir;
  // tagAudioDump's own output.
  writeFile(dir.file("in.flv"), FlvBuilder().audio(0x6A, pseudoRandomBytes(5 * 64, 9)).bytes());
  ASSERT_EQ(runTagAudioDumpProcess({"in.flv", "tool.wav"}, dir.path()).status, 0);
  // Bytes from 46 on are the sample data. sox's raw output and python's frames must both equal
  // them exactly.
  std::string toolData = readFile(dir.file("tool.wav")).substr(46);
  EXPECT_EQ(soxInfo(dir.file("tool.wav")), "1\n22050\n16\nSigned Integer PCM\n1280\n");
  EXPECT_EQ(soxRaw(dir.file("tool.wav")), toolData);
  EXPECT_EQ(pythonWave(dir.file("tool.wav")), "1 2 22050 1280\n" + hex(toolData) + "\n");

  // The writer's 8-bit file of odd length.
  audioFile bytes(1, 11025, 8);
  int values[] = {0, 1, 128, 200, 255};
  // Five one-byte samples make a data chunk of odd length, and both readers must still find all
  // five bytes unchanged.
  bytes.setData(values, 5);
  ASSERT_TRUE(bytes.writeWavFile(dir.file("u8.wav").c_str(), false));
  EXPECT_EQ(soxInfo(dir.file("u8.wav")), "1\n11025\n8\nUnsigned Integer PCM\n5\n");
  EXPECT_EQ(soxRaw(dir.file("u8.wav")), std::string("\x00\x01\x80\xc8\xff", 5));
  // The two literals join into "000180c8ff", the five bytes in hex.
  EXPECT_EQ(pythonWave(dir.file("u8.wav")), "1 1 11025 5\n0001" "80c8ff\n");

  // The writer's mu-law file (python's wave module refuses format 7).
  audioFile pcm(2, 8000, 16);
  std::vector<int> samples = {0, -1, 32767, -32768, 1000, -1000};
  pcm.setData(samples.data(), 6);
  // Six stereo samples become three frames of 8-bit mu-law. sox's 16-bit decode must equal the
  // test's own expansion of the codes that pcm2muLaw gives for the same input.
  ASSERT_TRUE(pcm.writeWavFile(dir.file("mu.wav").c_str(), true));
  EXPECT_EQ(soxInfo(dir.file("mu.wav")), "2\n8000\n8\nu-law\n3\n");
  std::vector<unsigned char> codes(6);
  std::vector<short> shorts(samples.begin(), samples.end());
  audioFile::pcm2muLaw(codes.data(), shorts.data(), 6);
  EXPECT_EQ(soxRaw(dir.file("mu.wav"), {"-e", "signed", "-b", "16"}), s16Bytes(expandMuLaw(codes)));
}

TEST(CrossCheck, MuLawAgreesWithSoxAndFfmpeg) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("ffmpeg");
  ScratchDir dir;
  // Every code, in a file made by the builder.
  std::vector<unsigned char> codes(256);
  for (int c = 0; c < 256; ++c) codes[c] = static_cast<unsigned char>(c);
  // A header from the test's builder, not the writer, with format 7 and all 256 codes as data. sox
  // and ffmpeg must both decode it to expandMuLaw's values.
  writeFile(dir.file("codes.wav"), waveFile(7, 1, 8000, 8, std::string(codes.begin(), codes.end())));
  std::string expected = s16Bytes(expandMuLaw(codes));
  EXPECT_EQ(soxRaw(dir.file("codes.wav"), {"-e", "signed", "-b", "16"}), expected);
  EXPECT_EQ(ffmpegS16(dir.file("codes.wav")), expected);

  // Every 16-bit value, written as mu-law by the writer.
  std::vector<int> all(65536);
  std::vector<short> shorts(65536);
  // i - 32768 runs from -32768 to 32767, so every 16-bit value is encoded once. Each value goes
  // into both the int input and the short input.
  for (int i = 0; i < 65536; ++i) all[i] = shorts[i] = static_cast<short>(i - 32768);
  audioFile wave(1, 8000, 16);
  wave.setData(all.data(), 65536);
  ASSERT_TRUE(wave.writeWavFile(dir.file("all.wav").c_str(), true));
  std::vector<unsigned char> encoded(65536);
  audioFile::pcm2muLaw(encoded.data(), shorts.data(), 65536);
  std::string roundTrip = s16Bytes(expandMuLaw(encoded));
  // sox and ffmpeg must decode the writer's file to the same values as encoding with pcm2muLaw and
  // expanding with expandMuLaw.
  EXPECT_EQ(soxRaw(dir.file("all.wav"), {"-e", "signed", "-b", "16"}), roundTrip);
  EXPECT_EQ(ffmpegS16(dir.file("all.wav")), roundTrip);
}
