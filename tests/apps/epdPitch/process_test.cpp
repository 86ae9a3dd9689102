/*
 * Runs the built epdPitch program in scratch folders and checks its exit status, console, error
 * text and four output files: volume.txt, volTh1.txt, volTh2.txt and pitch.txt. A table of bad
 * inputs fixes the messages and files that each failure leaves. Sawtooth bursts give known segment
 * endpoints and pitch, and burstConsole and segmentOf build the expected output from them. Further
 * tests cover the 8-bit jump weight, a pulse train filling the whole file, an output name blocked
 * by a folder, and files left from an earlier run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "canonicalWav.h"
#include "epdPitchRun.h"
#include "testSupport.h"

using namespace epdpitchtest;
using namespace testsupport;

namespace {

using files = std::map<std::string, std::optional<std::string>>;

// Maps each output name to its content, or to nullopt when no file was left; noFiles is for runs
// that write nothing.
const files noFiles = {{"volume.txt", std::nullopt}, {"volTh1.txt", std::nullopt}, {"volTh2.txt", std::nullopt},
                       {"pitch.txt", std::nullopt}};
// Read failures still write an empty pitch.txt and nothing else.
const files onlyEmptyPitch = {{"volume.txt", std::nullopt}, {"volTh1.txt", std::nullopt},
                              {"volTh2.txt", std::nullopt}, {"pitch.txt", ""}};

std::string repeated(const std::string& field, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += field;
  return s;
}

TEST(epdPitchProgram, BadInput) {
  struct badInput {
    const char* name;
    std::function<void(const ScratchDir&)> make;  // creates x.wav
    std::vector<std::string> args;
    std::string out, err;
    files written;
    int status;
  };
  const std::string cannotRead = "epdPitch: cannot read x.wav: ";
  const std::string rates = " Hz (8000, 16000, 32000 or 44100 needed)\n";
  // The first console lines of any run that gets past reading; epCount=0 means no segment was
  // found.
  const std::string weightAndNoSegment = "PP.ppcIndexDiffWeight=4999\nepCount=0\n";
  // Case makers: wav writes a canonical file, bytes writes raw content, and nothing leaves x.wav
  // absent.
  auto wav = [](int rate, int bits, int channels, std::vector<int> samples) {
    return [=](const ScratchDir& d) { writeCanonicalWav(d.file("x.wav"), rate, bits, channels, samples); };
  };
  auto bytes = [](std::string content) { return [=](const ScratchDir& d) { writeFile(d.file("x.wav"), content); }; };
  auto nothing = [](const ScratchDir&) {};
  // Each case breaks one thing. Of the read failures, only the bit-depth failure also prints to
  // stdout. A file that is too short still prints the weight line and writes volume and threshold
  // files. At 8000 Hz its 255 samples are doubled to 510 before the 512-sample check. Silence
  // succeeds, with 49 zero volumes and 49 zero pitches.
  const std::vector<badInput> cases = {
      {"no argument", nothing, {}, "No Wave File!\n", "", noFiles, 1},
      {"two arguments", wav(16000, 16, 1, std::vector<int>(16000, 0)), {"x.wav", "x.wav"}, "No Wave File!\n", "",
       noFiles, 1},
      {"missing file", nothing, {"x.wav"}, "", cannotRead + "cannot open\n", onlyEmptyPitch, 1},
      {"a folder", [](const ScratchDir& d) { mkdir(d.file("x.wav").c_str(), 0755); }, {"x.wav"}, "",
       cannotRead + "cannot open\n", onlyEmptyPitch, 1},
      {"empty file", bytes(""), {"x.wav"}, "", cannotRead + "empty file\n", onlyEmptyPitch, 1},
      {"not RIFF", bytes("RIFX" + std::string(60, '\0')), {"x.wav"}, "", cannotRead + "not a RIFF file\n",
       onlyEmptyPitch, 1},
      {"under 44 bytes", bytes("RIFF" + std::string(30, '\0')), {"x.wav"}, "",
       cannotRead + "shorter than the 44-byte header\n", onlyEmptyPitch, 1},
      {"24 bits", wav(16000, 24, 1, {1, 2, 3}), {"x.wav"}, "Illegal bitsPerSample!\n",
       cannotRead + "24 bits per sample (8 or 16 needed)\n", onlyEmptyPitch, 1},
      {"22050 Hz", wav(22050, 16, 1, {1, 2, 3}), {"x.wav"}, "", cannotRead + "sample rate 22050" + rates,
       onlyEmptyPitch, 1},
      {"48000 Hz", wav(48000, 16, 1, {1, 2, 3}), {"x.wav"}, "", cannotRead + "sample rate 48000" + rates,
       onlyEmptyPitch, 1},
      {"511 samples", wav(16000, 16, 1, std::vector<int>(511, 300)), {"x.wav"}, weightAndNoSegment,
       "epdPitch: x.wav too short: 511 samples at 16000 Hz, at least 512 needed\n",
       {{"volume.txt", ""}, {"volTh1.txt", "0 "}, {"volTh2.txt", "0 "}, {"pitch.txt", ""}}, 1},
      {"255 samples at 8000 Hz", wav(8000, 16, 1, std::vector<int>(255, 300)), {"x.wav"}, weightAndNoSegment,
       "epdPitch: x.wav too short: 510 samples at 16000 Hz, at least 512 needed\n",
       {{"volume.txt", ""}, {"volTh1.txt", "0 "}, {"volTh2.txt", "0 "}, {"pitch.txt", ""}}, 1},
      {"digital silence", wav(16000, 16, 1, std::vector<int>(16000, 0)), {"x.wav"}, weightAndNoSegment, "",
       {{"volume.txt", repeated("0 ", 49)}, {"volTh1.txt", "0 "}, {"volTh2.txt", "0 "},
        {"pitch.txt", repeated("0.000000 ", 49)}},
       0},
  };
  for (const badInput& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.make(dir);
    programRun run = runEpdPitch(dir.path(), c.args);
    EXPECT_EQ(run.process.out, c.out);
    EXPECT_EQ(run.process.err, c.err);
    // The whole map is compared, so a file written when it should not be, or one left unwritten,
    // fails the case.
    EXPECT_EQ(run.files, c.written);
    EXPECT_EQ(run.process.status, c.status);
  }
}

// Each burst k is one segment, from the frame before its first frame to the frame after its last.
// For a burst on frames 10 to 20 the lines read 9, 21 and samples 2880 to 320 × 21 + 511 = 7231.
std::string burstConsole(int bursts, int weight) {
  std::string s = "PP.ppcIndexDiffWeight=" + std::to_string(weight) + "\nepCount=" + std::to_string(2 * bursts) + "\n";
  for (int k = 0; k < bursts; ++k) {
    s += "epIndex[" + std::to_string(2 * k) + "]=" + std::to_string(burstFirstFrame(k) - 1) + "\n";
    s += "epIndex[" + std::to_string(2 * k + 1) + "]=" + std::to_string(burstLastFrame(k) + 1) + "\n";
  }
  for (int k = 0; k < bursts; ++k) {
    s += "beginSampleIndex=" + std::to_string(320 * (burstFirstFrame(k) - 1)) +
         ", endSampleIndex=" + std::to_string(320 * (burstLastFrame(k) + 1) + 511) + "\n";
  }
  return s;
}

// Returns the segment whose endpoint range holds the frame, or -1 outside every segment.
int segmentOf(int frame, int bursts) {
  for (int k = 0; k < bursts; ++k) {
    if (frame >= burstFirstFrame(k) - 1 && frame <= burstLastFrame(k) + 1) return k;
  }
  return -1;
}

TEST(epdPitchProgram, BurstsGiveTheirSegmentsAndPitch) {
  for (int bursts : {3, 15}) {
    SCOPED_TRACE(bursts);
    ScratchDir dir;
    std::vector<int> wave = sawtoothBursts(bursts);
    writeCanonicalWav(dir.file("b.wav"), 16000, 16, 1, wave);
    programRun run = runEpdPitch(dir.path(), {"b.wav"});
    EXPECT_EQ(run.process.status, 0);
    EXPECT_EQ(run.process.err, "");
    EXPECT_EQ(run.process.out, burstConsole(bursts, 4999));
    // Frames start every 320 samples and are 512 long, so N samples hold (N - 192) / 320 whole
    // frames.
    const int frameCount = (static_cast<int>(wave.size()) - 192) / 320;

    // Every whole frame of a burst holds the same samples, so it has the loudest volume.
    std::vector<std::string> volume = fields(*run.files["volume.txt"]);
    ASSERT_EQ(static_cast<int>(volume.size()), frameCount);
    const int loudest = std::stoi(volume[burstFirstFrame(0)]);
    // Thresholds come from the loudest volume. volTh1 is loudest / 128 with integer division, for
    // example 12800 gives 100. volTh2 is twice that. Each file holds one value and a trailing
    // space.
    EXPECT_EQ(*run.files["volTh1.txt"], std::to_string(loudest / 128) + " ");
    EXPECT_EQ(*run.files["volTh2.txt"], std::to_string(2 * (loudest / 128)) + " ");

    std::vector<std::string> pitch = fields(*run.files["pitch.txt"]);
    ASSERT_EQ(static_cast<int>(pitch.size()), frameCount);
    for (int t = 0; t < frameCount; ++t) {
      const int k = segmentOf(t, bursts);
      if (k < 0) {
        EXPECT_EQ(volume[t], "0") << t;
        EXPECT_EQ(pitch[t], "0.000000") << t;
      } else if (t >= burstFirstFrame(k) && t <= burstLastFrame(k)) {
        EXPECT_EQ(volume[t], volume[burstFirstFrame(0)]) << t;
        EXPECT_EQ(pitch[t], "55.349958") << t;
      } else {
        // The two edge frames of a segment get a nonzero pitch, whatever its value.
        EXPECT_NE(pitch[t], "0.000000") << t;
      }
    }
  }
}

TEST(epdPitchProgram, EightBitFileGetsTheSmallWeight) {
  ScratchDir dir;
  std::vector<int> wave = sawtoothBursts(2);
  // Converts to unsigned 8-bit; the division truncates toward zero, so -300 becomes 127.
  for (int& x : wave) x = x / 256 + 128;
  writeCanonicalWav(dir.file("b8.wav"), 16000, 8, 1, wave);
  programRun run = runEpdPitch(dir.path(), {"b8.wav"});
  EXPECT_EQ(run.process.status, 0);
  // Only the first console line is compared.
  EXPECT_EQ(run.process.out.substr(0, run.process.out.find('\n')), "PP.ppcIndexDiffWeight=19");
}

TEST(epdPitchProgram, PulseTrainOverTheWholeFileIsOneSegment) {
  ScratchDir dir;
  std::vector<int> wave(16000, 0);
  for (size_t i = 0; i < wave.size(); i += 64) wave[i] = 12000;
  writeCanonicalWav(dir.file("p.wav"), 16000, 16, 1, wave);
  programRun run = runEpdPitch(dir.path(), {"p.wav"});
  EXPECT_EQ(run.process.status, 0);
  // No frame is quiet, so the single segment runs from frame 0 to frame 48, the last of 49,
  // covering samples 0 to 320 × 48 + 511 = 15871.
  EXPECT_EQ(run.process.out,
            "PP.ppcIndexDiffWeight=4999\nepCount=2\nepIndex[0]=0\nepIndex[1]=48\n"
            "beginSampleIndex=0, endSampleIndex=15871\n");
  EXPECT_EQ(*run.files["pitch.txt"], repeated("59.213095 ", 49));
}

// A folder under an output name makes that one write fail: the exit status is 1 and there is one
// error line, but the console and every other file match a normal run.
TEST(epdPitchProgram, OutputBlockedByAFolder) {
  ScratchDir reference;
  writeCanonicalWav(reference.file("b.wav"), 16000, 16, 1, sawtoothBursts(3));
  programRun normal = runEpdPitch(reference.path(), {"b.wav"});
  for (const char* blocked : {"volume.txt", "pitch.txt"}) {
    SCOPED_TRACE(blocked);
    ScratchDir dir;
    writeCanonicalWav(dir.file("b.wav"), 16000, 16, 1, sawtoothBursts(3));
    mkdir(dir.file(blocked).c_str(), 0755);
    programRun run = runEpdPitch(dir.path(), {"b.wav"});
    EXPECT_EQ(run.process.status, 1);
    EXPECT_EQ(run.process.out, normal.process.out);
    EXPECT_EQ(run.process.err, std::string("epdPitch: cannot write ") + blocked + "\n");
    files expected = normal.files;
    expected[blocked] = std::nullopt;
    EXPECT_EQ(run.files, expected);
  }
}

// A failing read replaces only pitch.txt, with an empty file; the volume and threshold files from
// the earlier run stay.
TEST(epdPitchProgram, FilesOfAnEarlierRunStay) {
  ScratchDir dir;
  writeCanonicalWav(dir.file("b.wav"), 16000, 16, 1, sawtoothBursts(1));
  programRun first = runEpdPitch(dir.path(), {"b.wav"});
  ASSERT_EQ(first.process.status, 0);
  programRun second = runEpdPitch(dir.path(), {"missing.wav"});
  EXPECT_EQ(second.process.status, 1);
  files expected = first.files;
  expected["pitch.txt"] = "";
  EXPECT_EQ(second.files, expected);
}

}  // namespace
