// epdPitch on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>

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
     1, "epdPitch: cannot read a.wav: cannot open", kPromptSeconds},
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
     1, "epdPitch: cannot write volume.txt", kPromptSeconds},
    {"AlawWaveMadeBySox", [](const ScratchDir& work) { return HostileRun{{makeAlawCopy(work, "alaw.wav")}, ""}; }, 1,
     "alaw.wav: format tag 6 (0x0006), PCM (1) needed", kHangGuardSeconds},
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
};

class EpdPitchHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(EpdPitchHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kEpdPitch, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, EpdPitchHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
