// The built programs, run as processes with a scratch temporary folder.
#include <gtest/gtest.h>

#include "riffBuilder.h"
#include "testSupport.h"
#include "wellFormedParams.h"

using namespace testsupport;

namespace {

// kScorer and kScorer9 are the paths of the two built programs, supplied at compile time; the
// cases below expect kScorer to accept up to 10 arguments and kScorer9 up to 9.
const std::string kScorer = SPEECH_SCORER_PROGRAM;
const std::string kScorer9 = SPEECH_SCORER9_PROGRAM;

// Expected when no recording name reaches the program: p.txt alone, or an empty wavFile argument
// followed by a text.
const char kNoRecording[] = "Cannot read audio file \"\" based on its extension name...";
// Expected when a.wav is named but absent from the work folder; both programs give it at their
// maximum argument count.
const char kMissingRecording[] = "Can't open wave file a.wav (line 24 in lib\\audioFile)";

// The program's complaint for a wrong count: two header lines, then one usage line per allowed
// count, each adding the next tail. maxArgs must not exceed 10, the length of tails. For maxArgs 2
// the lines are "Usage: P recogParamFile" and "       P recogParamFile wavFile".
std::string usage(const std::string& program, int argCount, int maxArgs) {
  // Each usage line adds one name; the useEpd line ends in a blank.
  const char* tails[] = {"", " wavFile", " txtFile", " useEpd ", "outputDir", " syl", " net", " wpa", " getPitch",
                         " inputLabFile"};
  std::string text = "No. of command-line arguments: " + std::to_string(argCount) + "\n" +
                     "No. of command-line arguments should within [1, " + std::to_string(maxArgs) + "].\n";
  std::string args = " recogParamFile";
  for (int i = 0; i < maxArgs; ++i) {
    args += tails[i];
    // The seven spaces put later lines under the text after "Usage: ".
    text += (i == 0 ? "Usage: " : "       ") + program + args + "\n";
  }
  return text;
}

// One process result, plus the files it left in its redirected temporary folder; logPaths[i] and
// logContents[i] describe the same file.
struct ProgramRun {
  ProcessResult result;
  std::vector<std::string> logPaths, logContents;  // error logs left in the temporary folder
};

// The temporary folder points at a fresh ScratchDir for this one run, so any error log the program
// saves lands there. The program runs in work, so relative names in argv resolve against it.
// Contents are read while temp is still in scope.
ProgramRun runIn(const ScratchDir& work, const std::vector<std::string>& argv) {
  ScratchDir temp;
  EnvGuard env;
  env.redirectTemp(temp.path());
  ProgramRun run;
  run.result = runProcess(argv, work.path());
  for (const std::string& name : listDir(temp.path())) {
    run.logPaths.push_back(temp.file(name));
    run.logContents.push_back(readFile(temp.file(name)));
  }
  return run;
}

// A run that ended on a fatal error: what it printed before (timings masked as "T sec:"), the
// Saved line, the message, status 2 and its one log.
void expectFatal(const ProgramRun& run, const std::string& message, const std::string& before = "") {
  EXPECT_EQ(run.result.status, 2);
  // ASSERT ends the check before logPaths[0] is indexed when there is not exactly one log.
  ASSERT_EQ(run.logPaths.size(), 1u) << run.result.out;
  // The printed Saved line names the same file the listing found.
  EXPECT_EQ(maskTimings(run.result.out),
            before + "\nSaved error log at " + run.logPaths[0] + "...\n" + message + "\n");
  // The log ends in "\r\n" although stdout uses "\n".
  EXPECT_EQ(run.logContents[0], "Error: " + message + "\r\n");
}

}  // namespace

TEST(SpeechScorerProcess, WrongArgumentCounts) {
  ScratchDir work;
  struct Case {
    std::string program;
    int argCount, maxArgs;
  } cases[] = {{kScorer, 0, 10}, {kScorer, 11, 10}, {kScorer9, 10, 9}, {kScorer9, 0, 9}};
  for (const Case& c : cases) {
    std::vector<std::string> argv = {c.program};
    // Pads with "x" so argv holds the program plus argCount arguments; for example, argCount 11
    // gives 12 entries.
    argv.resize(1 + c.argCount, "x");
    ProgramRun run = runIn(work, argv);
    // Both too few and too many arguments give status 1, and no log is written.
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.out, usage(c.program, c.argCount, c.maxArgs));
    EXPECT_TRUE(run.logPaths.empty());
  }
}

// Covers a missing parameter file, an unknown key, a missing recording and argument length limits.
// A 9999-character txtFile passes the length check and fails later on the empty wavFile, while a
// 1000-character wavFile exceeds its limit of 999.
TEST(SpeechScorerProcess, FatalErrorsLogPrintAndEndWithStatus2) {
  ScratchDir work;
  writeFile(work.file("p.txt"), kWellFormedParams);
  writeFile(work.file("misspelt.txt"), "language = english\nmacfile = a.mac\n");
  struct Case {
    std::vector<std::string> argv;
    std::string message;
  } cases[] = {
      {{kScorer, "missing.txt"}, "Cannot open file missing.txt (line 100 of lib\\utility)"},
      {{kScorer, "misspelt.txt"}, "Error in parsing misspelt.txt, unknown key = macfile (line 180 in lib\\recogTask)"},
      {{kScorer, "p.txt"}, kNoRecording},
      {{kScorer9, "p.txt", "a.wav", "t", "1", "", "", "", "", "0"}, kMissingRecording},
      {{kScorer, "p.txt", "a.wav", "t", "1", "", "", "", "", "0", "a.lab"}, kMissingRecording},
      {{kScorer9, "p.txt", "", std::string(9999, 'a')}, kNoRecording},
      {{kScorer, "p.txt", std::string(1000, 'a')},
       "Error: command-line argument 2 (wavFile) too long (length=1000, max=999)"},
  };
  for (const Case& c : cases) {
    // Only the program, the parameter file and a marker for further arguments go into the trace,
    // so the long arguments stay out of failure output.
    SCOPED_TRACE(c.argv[0] + " " + c.argv[1].substr(0, 40) + (c.argv.size() > 2 ? " ..." : ""));
    expectFatal(runIn(work, c.argv), c.message);
  }
}

TEST(SpeechScorerProcess, RecordingIsPreparedBeforeTheModelsLoad) {
  ScratchDir work;
  std::string data;
  // 8000 samples alternate +3000 and -3000, one second at 8000 Hz.
  for (int i = 0; i < 8000; ++i) data += le16(static_cast<uint16_t>(i % 2 ? -3000 : 3000));
  writeFile(work.file("hum.wav"), waveFile(1, 1, 8000, 16, data));
  // The wavFile key names the recording, so no wavFile argument is passed.
  writeFile(work.file("p.txt"), std::string(kWellFormedParams) + "wavFile = hum.wav\r\n");
  // The output shows the 8 kHz recording read and resampled to 16 kHz before models.mac, named by
  // kWellFormedParams, fails to open.
  expectFatal(runIn(work, {kScorer, "p.txt"}), "Cannot open file models.mac (line 100 of lib\\utility)",
              "fs=8000 ===> Resample to have fs=16000\nT sec: Read wave file \"hum.wav\"\n");
}

// At 10000 characters the text equals the stated allowable length and is still refused, with
// status 255, one line on stdout and no log, unlike the status-2 fatal errors.
TEST(SpeechScorerProcess, OverlongRecognisableTextsEndWithStatus255) {
  ScratchDir work;
  writeFile(work.file("p.txt"), kWellFormedParams);
  for (const std::string& program : {kScorer, kScorer9}) {
    ProgramRun run = runIn(work, {program, "p.txt", "", std::string(10000, 'a')});
    EXPECT_EQ(run.result.status, 255) << program;
    EXPECT_EQ(run.result.out, "Error: Recognizable texts (length=10000) too long! The allowable length is 10000.\n");
    EXPECT_TRUE(run.logPaths.empty());
  }
}
