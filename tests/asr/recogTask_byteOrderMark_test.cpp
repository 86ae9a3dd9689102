// Editors may save any text file of a run with a UTF-8 byte-order mark at its start: each run on
// the example set reports and writes the same with the mark as without it.
#include <gtest/gtest.h>

#include <functional>

#include "recogRun.h"

using namespace testsupport;

namespace {

// Ends with '/', so set file names are appended directly.
const std::string kWords = projectRoot() + "/examples/words/";
const char* const kSetFiles[] = {"words.mac", "words.cnt", "words.wpa",           "words.tnm",
                                 "words.cfg", "qiYin.txt", "phoneRank2score.txt", "scoreDiscount.txt"};

// One file to mark and how to build that run's arguments; args may first write extra files into
// work.
struct MarkRow {
  const char* name;
  const char* markedFile;  // in the work folder
  std::function<std::vector<std::string>(const ScratchDir& work)> args;  // after the parameter file
};

// gtest prints a parameter through this in failure messages, instead of dumping its bytes.
void PrintTo(const MarkRow& row, std::ostream* os) { *os << row.name; }

// The example assessment with every file copied into work, so that one of them can be marked.
std::string paramFile(const ScratchDir& work) {
  std::string text = "function = assess\nlanguage = english\nmaxCandidateNum = 1000\nprobTh = 1000\n"
                     "comparisonMode = 1\nuseEpd = 0\ngetPitch = 0\n";
  // Paired by index with kSetFiles: the i-th key names the i-th file, so reordering one list alone
  // sends files to the wrong keys.
  const char* const keys[] = {"macFile",   "modelCountFile", "wpaFile",
                              "tnmFile",   "featureConfigFile", "qiYinFile",
                              "phoneRank2scoreParamFile", "scoreDiscountParamFile"};
  for (size_t i = 0; i < std::size(keys); ++i) {
    // Every set file is copied into work, so marking touches only the copy and never
    // examples/words.
    writeFile(work.file(kSetFiles[i]), readFile(kWords + kSetFiles[i]));
    text += std::string(keys[i]) + " = " + work.file(kSetFiles[i]) + "\n";
  }
  writeFile(work.file("param.txt"), text);
  return work.file("param.txt");
}

std::vector<std::string> assessing(const std::string& recording, const std::string& text,
                                   const std::vector<std::string>& more = {}) {
  // "{out}" stands for the output folder; runOutcome swaps it in, because each run's folder is
  // only known there.
  std::vector<std::string> args{kWords + recording, text, "0", "{out}"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const auto kReadEightTwo = [](const ScratchDir&) { return assessing("read_eight_two.wav", "read eight two"); };

const MarkRow kRows[] = {
    {"ParameterFile", "param.txt", kReadEightTwo},
    {"FeatureConfiguration", "words.cfg", kReadEightTwo},
    {"Models", "words.mac", kReadEightTwo},
    {"ModelCounts", "words.cnt", kReadEightTwo},
    {"Dictionary", "words.wpa", kReadEightTwo},
    {"NormalisationRules", "words.tnm", kReadEightTwo},
    {"UnvoicedPhones", "qiYin.txt", kReadEightTwo},
    {"RankBells", "phoneRank2score.txt", kReadEightTwo},
    {"DiscountRatios", "scoreDiscount.txt", kReadEightTwo},
    {"FileOfTexts", "texts.txt",
     [](const ScratchDir& work) {
       writeFile(work.file("texts.txt"), "read eight two\n");
       return assessing("read_eight_two.wav", work.file("texts.txt"));
     }},
    {"LabelFile", "read.lab",
     [](const ScratchDir& work) {
       writeFile(work.file("read.lab"), "6600000 10500000 reed+sil -1 read\n10500000 25100000 sil -1 sil\n");
       // The empty strings fill the argument positions before the label file's.
       return assessing("read_eight_two.wav", "read", {"", "", "", "", work.file("read.lab")});
     }},
    {"Syl2Paths", "paths.syl2",
     [](const ScratchDir& work) {
       writeFile(work.file("paths.syl2"), readFile(kWords + "paths.syl2"));
       return assessing("red_one.wav", "read one", {work.file("paths.syl2")});
     }},
    {"Net", "read.net",
     [](const ScratchDir& work) {
       // An unmarked run first writes output.net; its copy, read.net, is the file this row marks.
       ScratchDir netRun;
       EXPECT_EQ(runScorer({work.file("param.txt"), kWords + "read_eight_two.wav", "read eight two", "0", netRun.path()})
                     .status,
                 0);
       writeFile(work.file("read.net"), readFile(netRun.file("output.net")));
       return assessing("read_eight_two.wav", "read eight two", {"", work.file("read.net")});
     }},
};

// Standard output and the output folder's files of one run.
std::string runOutcome(const std::string& params, std::vector<std::string> args, const ScratchDir& out) {
  for (std::string& arg : args) {
    if (arg == "{out}") arg = out.path();
  }
  args.insert(args.begin(), params);
  ScorerRun run = runScorer(args);
  EXPECT_EQ(run.status, 0) << run.out;
  std::string outcome = run.out;
  // Standard output and the three output files under headers form one string, so any difference in
  // any of them fails a single comparison.
  for (const char* name : {"score.txt", "recogResult.txt", "output.xml"}) {
    outcome += std::string("\n== ") + name + "\n" + readFile(out.file(name));
  }
  return outcome;
}

class ByteOrderMark : public ::testing::TestWithParam<MarkRow> {};

}  // namespace

TEST_P(ByteOrderMark, AMarkAtTheStartOfTheFileChangesNothing) {
  const MarkRow& row = GetParam();
  ScratchDir work, out;
  const std::string params = paramFile(work);
  const std::vector<std::string> args = row.args(work);
  const std::string plain = runOutcome(params, args, out);
  // The same out folder is reused, so the marked run overwrites the plain run's files before they
  // are read again.
  writeFile(work.file(row.markedFile), "\xEF\xBB\xBF" + readFile(work.file(row.markedFile)));
  EXPECT_EQ(runOutcome(params, args, out), plain);
}

// Names each instance after its row instead of an index.
INSTANTIATE_TEST_SUITE_P(RecogTask, ByteOrderMark, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<MarkRow>& info) { return std::string(info.param.name); });

// The label file of the issue's own run: the first node keeps its begin time.
TEST(ByteOrderMarkLabelFile, TheFirstNodeBeginsWhereTheFileSays) {
  ScratchDir work, out;
  // The first times, 6600000 and 10500000, are expected back as 0.66 and 1.05 seconds: label times
  // are ten-millionths of a second.
  writeFile(work.file("read.lab"), "\xEF\xBB\xBF" "6600000 10500000 reed+sil -1 read\n10500000 25100000 sil -1 sil\n");
  ScorerRun run = runScorer({paramFile(work), kWords + "read_eight_two.wav", "read", "0", out.path(), "", "", "", "",
                             work.file("read.lab")});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(reportValue(run.out, kScoreLabel), "81");
  std::vector<XmlNode> nodes = xmlNodes(out.file("output.xml"));
  ASSERT_FALSE(nodes.empty());
  EXPECT_DOUBLE_EQ(nodes.front().begin, 0.66);
  EXPECT_DOUBLE_EQ(nodes.front().end, 1.05);
}
