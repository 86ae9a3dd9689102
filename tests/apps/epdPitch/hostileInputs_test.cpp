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
};

class EpdPitchHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(EpdPitchHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kEpdPitch, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, EpdPitchHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
