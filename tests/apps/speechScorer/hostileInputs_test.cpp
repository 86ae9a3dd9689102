// speechScorer on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>

#include "hostileInputs.h"
#include "riffBuilder.h"

using namespace testsupport;

namespace {

const std::string kScorer = SPEECH_SCORER_PROGRAM;

// Refused at the recording, before any model is read.
const char kParams[] =
    "language = english\r\n"
    "function = assess\r\n"
    "macFile = models.mac\r\n"
    "txtFile = hello world\r\n"
    "maxCandidateNum = 2000\r\n"
    "comparisonMode = 1\r\n";

// The parameter file p.txt and the recording, named on the command line.
HostileRun withRecording(const ScratchDir& work, const std::string& recording) {
  writeFile(work.file("p.txt"), kParams);
  return {{"p.txt", recording}, ""};
}

const HostileRow kRows[] = {
    {"MissingRecording", [](const ScratchDir& work) { return withRecording(work, "a.wav"); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kHangGuardSeconds},
};

class SpeechScorerHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(SpeechScorerHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kScorer, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, SpeechScorerHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
