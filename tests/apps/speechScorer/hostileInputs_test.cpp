// speechScorer on hostile and broken inputs: each row ends with its status and message in time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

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

// The assessment of the example set "words" with its paths made absolute and the given keys set
// anew, as work/assess.txt; with an output folder work/out.
HostileRun assessing(const ScratchDir& work, const std::map<std::string, std::string>& keys,
                     std::vector<std::string> laterArgs = {}) {
  std::istringstream lines(readFile(projectRoot() + "/examples/words/assess.txt"));
  std::string params;
  for (std::string line; std::getline(lines, line);) {
    if (keys.count(line.substr(0, line.find(" = "))) != 0) continue;
    for (size_t at = line.find("examples/"); at != std::string::npos; at = line.find("examples/", at + 1)) {
      line.insert(at, projectRoot() + "/");
      at += projectRoot().size() + 1;
    }
    params += line + "\n";
  }
  for (const auto& [key, value] : keys) params += key + " = " + value + "\n";
  writeFile(work.file("assess.txt"), params);
  mkdir(work.file("out").c_str(), 0700);
  std::vector<std::string> args = {"assess.txt", "", "", "", "out"};
  args.insert(args.end(), laterArgs.begin(), laterArgs.end());
  return {args, ""};
}

// The assessment with a label file of the given lines as its last argument.
HostileRun assessingLabels(const ScratchDir& work, const std::string& lines) {
  writeFile(work.file("path.lab"), lines);
  return assessing(work, {}, {"", "", "", "", "path.lab"});
}

// The assessment with pitch, its ptParamFile holding the given lines.
HostileRun assessingPitch(const ScratchDir& work, const std::string& lines) {
  writeFile(work.file("pt.txt"), lines);
  return assessing(work, {{"getPitch", "1"}, {"ptParamFile", "pt.txt"}});
}

// Refused before any result was written.
void noXmlResult(const ScratchDir& work) { EXPECT_FALSE(std::filesystem::exists(work.file("out/output.xml"))); }

const HostileRow kRows[] = {
    {"MissingRecording", [](const ScratchDir& work) { return withRecording(work, "a.wav"); }, 2,
     "Can't open wave file a.wav (line 24 in lib\\audioFile)", kHangGuardSeconds},
    {"AlawRecordingMadeBySox",
     [](const ScratchDir& work) { return withRecording(work, makeAlawCopy(work, "alaw.wav")); }, 2,
     "alaw.wav: format tag 6 (0x0006), PCM (1) or mu-law (7) needed", kHangGuardSeconds},
    {"LabelFileWithAFarSpEnd",
     [](const ScratchDir& work) { return assessingLabels(work, "0 300000 sil -1 sil\n300000 99999999999 sp -1 sp\n"); },
     2, "Error: The frames 3 to 999998 are not within the feature frames 0 to 250 in the label file \"path.lab\": "
        "\"300000 99999999999 sp -1 sp\"",
     kPromptSeconds, 0, noXmlResult},
    {"LabelFileWithASilEndOf1e14",
     [](const ScratchDir& work) { return assessingLabels(work, "0 100000000000000 sil -1 sil\n"); }, 2,
     "Error: The frames 0 to 999999999 are not within the feature frames 0 to 250", kPromptSeconds, 0, noXmlResult},
    {"PtParamFileWithFrameSizeIntMin",
     [](const ScratchDir& work) { return assessingPitch(work, "frameSize = -2147483648\n"); }, 2,
     "Invalid pitch parameters: overlap=480 must be below frameSize=-2147483648", kHangGuardSeconds, 0, noXmlResult},
    {"PtParamFileWithOverlapIntMin",
     [](const ScratchDir& work) { return assessingPitch(work, "overlap = -2147483648\n"); }, 2,
     "Invalid pitch parameters: overlap=-2147483648 must be at least 0", kHangGuardSeconds, 0, noXmlResult},
    {"PtParamFileWithFrameSizeMinusOne",
     [](const ScratchDir& work) { return assessingPitch(work, "frameSize = -1\n"); }, 2,
     "Invalid pitch parameters: overlap=480 must be below frameSize=-1", kHangGuardSeconds, 0, noXmlResult},
    {"MissingFeatureConfigFile",
     [](const ScratchDir& work) { return assessing(work, {{"featureConfigFile", "missing.cfg"}}); }, 2,
     "Cannot open file missing.cfg (line 100 of lib\\utility)", kHangGuardSeconds, 0, noXmlResult},
    {"StdoutToDevFull",
     [](const ScratchDir& work) {
       HostileRun run = assessing(work, {});
       run.stdoutPath = "/dev/full";
       return run;
     },
     2, "speechScorer: cannot write to standard output", kHangGuardSeconds, 0,
     // The run itself went through.
     [](const ScratchDir& work) { EXPECT_TRUE(std::filesystem::exists(work.file("out/output.xml"))); }},
};

class SpeechScorerHostileInputs : public ::testing::TestWithParam<HostileRow> {};

}  // namespace

TEST_P(SpeechScorerHostileInputs, EndsWithItsStatusAndMessageInTime) { expectHostileRow(kScorer, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, SpeechScorerHostileInputs, ::testing::ValuesIn(kRows), HostileRowName());
