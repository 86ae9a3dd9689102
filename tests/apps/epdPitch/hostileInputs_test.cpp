// epdPitch on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "hostileInputs.h"
#include "riffBuilder.h"

using namespace testsupport;

namespace {

const std::string kEpdPitch = EPDPITCH_PROGRAM;

// A one-second 16000 Hz tone that epdPitch reads and tracks, at work/a.wav.
HostileRun withGoodWave(const ScratchDir& work) {
  std::string data;
  for (int i = 0; i < 16000; ++i) data += le16(static_cast<uint16_t>((i / 40) % 2 ? -8000 : 8000));
  writeFile(work.file("a.wav"), waveFile(1, 1, 16000, 16, data));
  return {{"a.wav"}, ""};
}

// examples/ex16.wav with each sample written max(channels, 1) times under a canonical header
// that declares channels, at work/a.wav.
HostileRun withExampleChannels(const ScratchDir& work, uint16_t channels) {
  const std::string mono = readFile(projectRoot() + "/examples/ex16.wav").substr(44);
  std::string data;
  for (size_t i = 0; i + 1 < mono.size(); i += 2) {
    for (int c = 0; c < std::max<int>(channels, 1); ++c) data += mono.substr(i, 2);
  }
  writeFile(work.file("a.wav"),
            riffForm(riffChunk("fmt ", fmtBody(1, channels, 16000, 16, 16)) + riffChunk("data", data)));
  return {{"a.wav"}, ""};
}

// The left channel is tracked as the mono example itself.
void sameFilesAsTheMonoExample(const ScratchDir& work) {
  const std::string mono = work.file("mono");
  ASSERT_EQ(mkdir(mono.c_str(), 0700), 0);
  ProcessResult run = runProcess({kEpdPitch, projectRoot() + "/examples/ex16.wav"}, mono);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"volume.txt", "volTh1.txt", "volTh2.txt", "pitch.txt"}) {
    EXPECT_EQ(readFile(work.file(name)), readFile(mono + "/" + name)) << name;
  }
}

const HostileRow kRows[] = {
    {"MissingWave", [](const ScratchDir&) { return HostileRun{{"a.wav"}, ""}; }, 1, "epdPitch: cannot read a.wav",
     kHangGuardSeconds},
    {"ZeroThroughWavLink",
     [](const ScratchDir& work) { return withSymlink(work, "z.wav", "/dev/zero", HostileRun{{"z.wav"}, ""}); },
     1, "epdPitch: cannot read z.wav: cannot open", kPromptSeconds, kSmallPeakKb},
    {"UrandomThroughWavLink",
     [](const ScratchDir& work) { return withSymlink(work, "r.wav", "/dev/urandom", HostileRun{{"r.wav"}, ""}); },
     1, "epdPitch: cannot read r.wav: cannot open", kPromptSeconds, kSmallPeakKb},
    {"Zero", [](const ScratchDir&) { return HostileRun{{"/dev/zero"}, ""}; }, 1,
     "epdPitch: cannot read /dev/zero: cannot open", kPromptSeconds, kSmallPeakKb},
    {"FifoWave",
     [](const ScratchDir& work) { return withFifo(work, "a.wav", HostileRun{{"a.wav"}, ""}); },
     1, "epdPitch: cannot read a.wav: cannot open", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
#if !defined(__SANITIZE_ADDRESS__)
    // Memory that runs out is reported, not an abort. (The address sanitizer reserves terabytes
    // of address space at start and ends on a failed allocation itself: no such row there.)
    {"OutOfMemory",
     [](const ScratchDir& work) {
       uint32_t dataBytes = 200u << 20;
       writeFile(work.file("a.wav"), riffForm(riffChunk("fmt ", fmtBody(1, 1, 16000, 16, 16)) + "data" +
                                              le32(dataBytes), 4 + 24 + 8 + dataBytes));
       std::filesystem::resize_file(work.file("a.wav"), 44 + static_cast<uintmax_t>(dataBytes));
       return HostileRun{{"a.wav"}, ""};
     },
     1, "epdPitch: out of memory reading a.wav", kPromptSeconds, 0, nullptr, 100 * 1024},
#endif
    {"FifoOutputFile",
     [](const ScratchDir& work) { return withFifo(work, "volume.txt", withGoodWave(work)); },
     1, "epdPitch: cannot write volume.txt", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    {"AlawWaveMadeBySox", [](const ScratchDir& work) { return HostileRun{{makeAlawCopy(work, "alaw.wav")}, ""}; }, 1,
     "alaw.wav: format tag 6 (0x0006), PCM (1) needed", kHangGuardSeconds},
    // Samples of other channel counts would be tracked as one channel three times as long.
    {"ThreeChannelWave", [](const ScratchDir& work) { return withExampleChannels(work, 3); }, 1,
     "epdPitch: cannot read a.wav: 3 channels (1 or 2 needed)", kPromptSeconds, kSmallPeakKb},
    {"ZeroChannelWave", [](const ScratchDir& work) { return withExampleChannels(work, 0); }, 1,
     "epdPitch: cannot read a.wav: 0 channels (1 or 2 needed)", kPromptSeconds, kSmallPeakKb},
    {"StereoWave", [](const ScratchDir& work) { return withExampleChannels(work, 2); }, 0, "epCount=",
     kHangGuardSeconds, 0, sameFilesAsTheMonoExample},
    {"StdoutToDevFull",
     [](const ScratchDir&) {
       return HostileRun{{projectRoot() + "/examples/words/read_eight_two.wav"}, "/dev/full"};
     },
     1, "epdPitch: cannot write to standard output: No space left on device", kHangGuardSeconds},
    // A full disk: its files at most so long that, of the example's volume.txt (734 bytes),
    // volTh1.txt, volTh2.txt (a few bytes) and pitch.txt (1169 bytes), the named one does not fit.
    {"FullDiskAtTheVolumes",
     [](const ScratchDir&) { return HostileRun{{projectRoot() + "/examples/words/read_eight_two.wav"}, ""}; },
     1, "epdPitch: cannot write volume.txt", kPromptSeconds, 0, nullptr, 0, 16},
    {"FullDiskAtThePitch",
     [](const ScratchDir&) { return HostileRun{{projectRoot() + "/examples/words/read_eight_two.wav"}, ""}; },
     1, "epdPitch: cannot write pitch.txt", kPromptSeconds, 0, nullptr, 0, 900},
    // The error report flushes the segment lines first: that failure's reason is the one kept.
    {"FullDiskAtThePitchWithStdoutToDevFull",
     [](const ScratchDir&) {
       return HostileRun{{projectRoot() + "/examples/words/read_eight_two.wav"}, "/dev/full"};
     },
     1, "epdPitch: cannot write pitch.txt\nepdPitch: cannot write to standard output: No space left on device",
     kPromptSeconds, 0, nullptr, 0, 900},
};

class EpdPitchHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(EpdPitchHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kEpdPitch, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, EpdPitchHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
