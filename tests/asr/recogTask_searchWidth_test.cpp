// The width of the search and its second try, on the example set examples/words: the minimum
// candidate number, the shrinking list that keeps a path, and the wider search that replaces a
// path that fell short.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "likelihood.h"
#include "recogRun.h"
#include "recogTask.h"

using namespace testsupport;

namespace {

const std::string kWords = "examples/words/";
const std::string kTwoSevenOneEight = kWords + "two_seven_one_eight.wav";

// The set's parameter file with the given changes; read and run in the project's root, where
// the file names its files.
recogParam wordsParam(const std::string& file, const std::function<void(recogParam&)>& change) {
  recogParam param;
  recogTaskClass().recogParamRead((kWords + file).c_str(), param);
  change(param);
  return param;
}

bool markedComplete(const mlfClass& result) { return result.m_discountOccurrence.at(0) == 0; }

struct OutputRun {
  mlfClass result;
  std::string out;                           // timings and the output folder masked
  std::map<std::string, std::string> files;  // every file of outputDir by name
};

// A run that writes its files into a fresh folder of dir.
OutputRun runInto(const ScratchDir& dir, const std::string& name, recogParam param) {
  param.outputDir = dir.file(name);
  std::filesystem::create_directory(param.outputDir);
  TaskRun task = runTask(param);
  std::string out = maskTimings(task.out);
  for (size_t at = out.find(param.outputDir); at != std::string::npos; at = out.find(param.outputDir, at)) {
    out.replace(at, param.outputDir.size(), "OUT");
  }
  OutputRun run{task.result, out, {}};
  for (const std::string& file : listDir(param.outputDir)) run.files[file] = readFile(param.outputDir + "/" + file);
  return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char kRetried[] = "The Viterbi search path did not reach the end of the net: searching again with ";

// At probTh 300 the assessment of this recording stops after "seven"; probTh 1000 aligns it whole.
TEST(SecondSearch, AWiderSearchReplacesAPathThatFellShort) {
  ScratchDir dir;
  InProjectRoot root;
  auto param = [&](const std::function<void(recogParam&)>& change) {
    return wordsParam("assess.txt", [&](recogParam& p) {
      p.wavFile = kTwoSevenOneEight;
      p.txtFile = "two seven one eight";
      p.probTh = 300;
      change(p);
    });
  };
  const OutputRun first = runInto(dir, "first", param([](recogParam&) {}));
  ASSERT_FALSE(markedComplete(first.result));
  EXPECT_FALSE(contains(first.out, kRetried));

  struct Row {
    const char* name;
    int minCandidateNum, retryProbTh, retryMinCandidateNum;
    std::string firstLine, retryLine, outcome;
    bool complete;
  } rows[] = {
      {"the net's own number", 0, 1000, 0, "candidateNum=100, probTh=300\n", "candidateNum=100, probTh=1000\n",
       "reached the end of the net", true},
      {"a wider minimum", 0, 1000, 300, "candidateNum=100, probTh=300\n", "candidateNum=300, probTh=1000\n",
       "reached the end of the net", true},
      // The first search's minimum holds for the second as well.
      {"the first search's minimum", 300, 1000, 0, "candidateNum=300, probTh=300\n",
       "candidateNum=300, probTh=1000\n", "reached the end of the net", true},
      {"the minimum capped by maxCandidateNum", 0, 1000, 5000, "candidateNum=100, probTh=300\n",
       "candidateNum=1000, probTh=1000\n", "reached the end of the net", true},
      {"a beam still too narrow", 0, 301, 0, "candidateNum=100, probTh=300\n", "candidateNum=100, probTh=301\n",
       "did not reach the end of the net either", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OutputRun retried = runInto(dir, std::string("retried ") + row.name, param([&](recogParam& p) {
                                        p.minCandidateNum = row.minCandidateNum;
                                        p.retryProbTh = row.retryProbTh;
                                        p.retryMinCandidateNum = row.retryMinCandidateNum;
                                      }));
    EXPECT_TRUE(contains(retried.out, "\tSearch width: " + row.firstLine + kRetried + row.retryLine +
                                          "T sec: Viterbi search\n\tSearch width: " + row.retryLine +
                                          "\tThe second search's path " + row.outcome + "\n"))
        << retried.out;
    EXPECT_EQ(markedComplete(retried.result), row.complete);
    // Every file describes the second path: they are those of a run at the second width alone.
    const OutputRun alone = runInto(dir, std::string("alone ") + row.name, param([&](recogParam& p) {
                                      p.probTh = row.retryProbTh;
                                      p.minCandidateNum = std::min(std::max(row.minCandidateNum,
                                                                            row.retryMinCandidateNum),
                                                                   p.maxCandidateNum);
                                    }));
    EXPECT_EQ(retried.files, alone.files);
    EXPECT_EQ(retried.result.m_overallScore, alone.result.m_overallScore);
    if (row.complete) EXPECT_NE(retried.files.at("output.xml"), first.files.at("output.xml"));
  }
}

// A first path that reached the end, or a label file's path, is reported as it was: no second
// search, and the same console and files as without the keys.
TEST(SecondSearch, AFinishedPathIsNotSearchedAgain) {
  ScratchDir dir;
  InProjectRoot root;
  writeFile(dir.file("one.lab"), "6600000 10500000 reed+sil -1 reed\n");
  struct Row {
    const char* name;
    std::string wav, text, labFile;
  } rows[] = {
      {"a complete path", kWords + "read_eight_two.wav", "read eight two", ""},
      {"a label file over a search that fell short", kTwoSevenOneEight, "two seven one eight", dir.file("one.lab")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto param = [&](int retryProbTh) {
      return wordsParam("assess.txt", [&](recogParam& p) {
        p.wavFile = row.wav;
        p.txtFile = row.text;
        p.inputLabFile = row.labFile;
        p.probTh = 300;
        p.retryProbTh = retryProbTh;
        p.retryMinCandidateNum = retryProbTh == 0 ? 0 : 500;
      });
    };
    const OutputRun plain = runInto(dir, std::string("plain ") + row.name, param(0));
    const OutputRun keyed = runInto(dir, std::string("keyed ") + row.name, param(1000));
    EXPECT_TRUE(markedComplete(keyed.result));
    EXPECT_FALSE(contains(keyed.out, kRetried));
    EXPECT_EQ(keyed.out, plain.out);
    EXPECT_EQ(keyed.files, plain.files);
  }
}

// The search keeps at least minCandidateNum candidates, at most maxCandidateNum, and the console
// tells the number it used.
TEST(SearchWidth, TheMinimumRaisesTheNetsNumber) {
  InProjectRoot root;
  struct Row {
    int minimum, maximum;
    const char* line;
  } rows[] = {
      {0, 1000, "\tSearch width: candidateNum=100, probTh=300\n"},
      // Below 20 the net's number becomes 100 before the minimum is applied.
      {20, 1000, "\tSearch width: candidateNum=100, probTh=300\n"},
      {250, 1000, "\tSearch width: candidateNum=250, probTh=300\n"},
      {250, 250, "\tSearch width: candidateNum=250, probTh=300\n"},
      {0, 40, "\tSearch width: candidateNum=40, probTh=300\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const TaskRun run = runTask(wordsParam("assess.txt", [&](recogParam& p) {
      p.probTh = 300;
      p.minCandidateNum = row.minimum;
      p.maxCandidateNum = row.maximum;
    }));
    EXPECT_TRUE(contains(run.out, row.line)) << run.out;
    EXPECT_TRUE(markedComplete(run.result));
  }
}

// A 2.5 s recording passes frame 120, where the shrinking list of 1 to 4 candidates came to none
// and the run ended with "Error: the Viterbi search returned no candidate".
TEST(SearchWidth, TheShrinkingListKeepsOneCandidate) {
  InProjectRoot root;
  for (int maximum = 1; maximum <= 4; ++maximum) {
    SCOPED_TRACE(maximum);
    recogParam param = wordsParam("assess.txt", [&](recogParam& p) {
      p.maxCandidateNum = maximum;
      p.useDescCandidateNum = 1;
    });
    ASSERT_EQ(param.wavFile, kWords + "read_eight_two.wav");
    const TaskRun run = runTask(param);
    EXPECT_GT(run.result.m_logProb, LOG_ZERO);
    EXPECT_FALSE(run.result.m_node.empty());
    EXPECT_EQ(run.result.m_text, std::vector<std::string>{"read eight two"});
  }
}

}  // namespace
