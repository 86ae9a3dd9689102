// tagAudioDump on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>

#include <filesystem>

#include "flvBuilder.h"
#include "hostileInputs.h"

using namespace testsupport;

namespace {

const std::string kTagAudioDump = TAGAUDIODUMP_PATH;

// A Nellymoser FLV file of four blocks at work/a.flv, converted to the output named.
HostileRun withGoodFlv(const ScratchDir& work, const std::string& output) {
  writeFile(work.file("a.flv"), FlvBuilder().audio(0x6A, pseudoRandomBytes(4 * 64, 5)).bytes());
  return {{"a.flv", output}, ""};
}

const HostileRow kRows[] = {
    {"MissingFlv", [](const ScratchDir&) { return HostileRun{{"a.flv", "a.wav"}, ""}; }, 255,
     "a.flv has a size of zero!", kHangGuardSeconds},
    {"FifoFlv",
     [](const ScratchDir& work) { return withFifo(work, "a.flv", HostileRun{{"a.flv", "a.wav"}, ""}); },
     255, "a.flv has a size of zero!", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    {"ZeroThroughFlvLink",
     [](const ScratchDir& work) { return withSymlink(work, "z.flv", "/dev/zero", HostileRun{{"z.flv", "a.wav"}, ""}); },
     255, "z.flv has a size of zero!", kPromptSeconds, kSmallPeakKb},
    {"FifoOutput",
     [](const ScratchDir& work) { return withFifo(work, "out.wav", withGoodFlv(work, "out.wav")); },
     1, "Cannot write wav file!", kPromptSeconds, 0, nullptr, 0, 0, kWaitSeconds},
    {"NullDeviceOutput", [](const ScratchDir& work) { return withGoodFlv(work, "/dev/null"); }, 1,
     "Cannot write wav file!", kHangGuardSeconds},
    {"StdoutToDevFull",
     [](const ScratchDir&) { return HostileRun{{projectRoot() + "/examples/tone.flv", "a.wav"}, "/dev/full"}; }, 1,
     "tagAudioDump: cannot write to standard output: No space left on device", kHangGuardSeconds,
     0, [](const ScratchDir& work) { EXPECT_TRUE(std::filesystem::exists(work.file("a.wav"))); }},
    // A full disk: its files at most 1 KiB, less than the 2092 bytes of the WAVE file.
    {"FullDiskAtTheWave", [](const ScratchDir& work) { return withGoodFlv(work, "out.wav"); }, 1,
     "Cannot write wav file!", kPromptSeconds, 0, nullptr, 0, 1024},
};

class TagAudioDumpHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(TagAudioDumpHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kTagAudioDump, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, TagAudioDumpHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
