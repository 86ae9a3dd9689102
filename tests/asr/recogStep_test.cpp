// Each step of a speechScorer run names itself, so that memory running out is reported with the
// step under way: every step is ended here by a fatal error of its own.
#include "recogStep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recogRun.h"

using namespace testsupport;

namespace {

// The example's assessment net with a second node that nothing leads to.
const char kTwoStartNet[] =
    "VERSION=1.0\nN=15\tL=15\n"
    "I=0\tW=!NULL@-1@\nI=1\tW=!NULL@-1@\nI=2\tW=sil@3@\nI=3\tW=sil@3@\nI=4\tW=red@1@\nI=5\tW=sp@4@\n"
    "I=6\tW=eight@0@\nI=7\tW=sp@4@\nI=8\tW=two@5@\nI=9\tW=reed@2@\nI=10\tW=sp@4@\nI=11\tW=eight@0@\n"
    "I=12\tW=sp@4@\nI=13\tW=two@5@\nI=14\tW=!NULL@-1@\n"
    "J=0\tS=0\tE=2\nJ=1\tS=2\tE=4\nJ=2\tS=2\tE=9\nJ=3\tS=3\tE=1\nJ=4\tS=4\tE=5\nJ=5\tS=5\tE=6\n"
    "J=6\tS=6\tE=7\nJ=7\tS=7\tE=8\nJ=8\tS=8\tE=3\nJ=9\tS=9\tE=10\nJ=10\tS=10\tE=11\nJ=11\tS=11\tE=12\n"
    "J=12\tS=12\tE=13\nJ=13\tS=13\tE=3\nJ=14\tS=14\tE=2\n";

}  // namespace

TEST(RecogStep, EveryStepNamesItselfAsItStarts) {
  struct Case {
    const char* keyLines;  // appended to the example's assessment, so that they win
    std::vector<std::string> laterArgs;
    const char* message;  // a fragment of the fatal error that ended the step
    std::string step;
  } cases[] = {
      {"unknownKey = 1\n", {}, "unknown key = unknownKey", "reading the parameter file <dir>/p.txt"},
      {"wavFile = missing.wav\n", {}, "Can't open wave file missing.wav", "reading the recording missing.wav"},
      {"macFile = missing.mac\n", {}, "Cannot open file missing.mac", "loading the models missing.mac"},
      {"wpaFile = missing.wpa\n", {}, "Wrong format of missing.wpa", "preparing the texts and the net"},
      {"featureConfigFile = missing.cfg\n", {}, "Cannot open file missing.cfg", "computing the features"},
      {"", {"", "", "", "", "", "<dir>/twoStarts.net"}, "more than one starting nodes", "searching"},
      {"", {"", "", "", "", "", "", "", "", "<dir>/empty.lab"}, "holds no phone of one frame or more", "scoring"},
      {"getPitch = 1\nptParamFile = <dir>/pt.txt\n", {}, "pfLen=10000000 must not be above one second",
       "computing the volume and pitch"},
      {"outputXmlFile = missing/result.xml\n", {"", "", "", "<dir>"}, "missing/result.xml",
       "writing the results in <dir>"},
  };
  InProjectRoot root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ScratchDir dir;
    auto here = [&](std::string text) {
      for (size_t at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>")) {
        text.replace(at, 5, dir.path());
      }
      return text;
    };
    writeFile(dir.file("empty.lab"), "");
    writeFile(dir.file("pt.txt"), "pfLen = 10000000\n");
    writeFile(dir.file("twoStarts.net"), kTwoStartNet);
    const std::string params = dir.file("p.txt");
    writeFile(params, readFile("examples/words/assess.txt") + here(c.keyLines));
    std::vector<std::string> args = {params};
    for (const std::string& arg : c.laterArgs) args.push_back(here(arg));
    recogStepBegin("none");
    ScorerRun run = runScorer(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(recogStepUnderWay(), here(c.step));
  }
}
