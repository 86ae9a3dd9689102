// epdPitch on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>

#include "hostileInputs.h"
#include "riffBuilder.h"

using namespace testsupport;

namespace {

const std::string kEpdPitch = EPDPITCH_PROGRAM;

const HostileRow kRows[] = {
    {"MissingWave", [](const ScratchDir&) { return HostileRun{{"a.wav"}, ""}; }, 1, "epdPitch: cannot read a.wav",
     kHangGuardSeconds},
    {"AlawWaveMadeBySox", [](const ScratchDir& work) { return HostileRun{{makeAlawCopy(work, "alaw.wav")}, ""}; }, 1,
     "alaw.wav: format tag 6 (0x0006), PCM (1) needed", kHangGuardSeconds},
    {"StdoutToDevFull",
     [](const ScratchDir&) {
       return HostileRun{{projectRoot() + "/examples/words/read_eight_two.wav"}, "/dev/full"};
     },
     1, "epdPitch: cannot write to standard output: No space left on device", kHangGuardSeconds},
};

class EpdPitchHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(EpdPitchHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kEpdPitch, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, EpdPitchHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
