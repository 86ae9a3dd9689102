// tagAudioDump on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>

#include <filesystem>

#include "flvBuilder.h"
#include "hostileInputs.h"

using namespace testsupport;

namespace {

const std::string kTagAudioDump = TAGAUDIODUMP_PATH;

const HostileRow kRows[] = {
    {"MissingFlv", [](const ScratchDir&) { return HostileRun{{"a.flv", "a.wav"}, ""}; }, 255,
     "a.flv has a size of zero!", kHangGuardSeconds},
    {"StdoutToDevFull",
     [](const ScratchDir&) { return HostileRun{{projectRoot() + "/examples/tone.flv", "a.wav"}, "/dev/full"}; }, 1,
     "tagAudioDump: cannot write to standard output: No space left on device", kHangGuardSeconds,
     0, [](const ScratchDir& work) { EXPECT_TRUE(std::filesystem::exists(work.file("a.wav"))); }},
};

class TagAudioDumpHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(TagAudioDumpHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kTagAudioDump, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, TagAudioDumpHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
