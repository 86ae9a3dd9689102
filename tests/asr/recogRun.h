#pragma once
// Whole speechScorer runs in process, and what the tests read from them.
#include <string>
#include <vector>

#include "mlf.h"
#include "recogParam.h"
#include "testSupport.h"
#include "utteranceBuilder.h"

namespace testsupport {

struct ScorerRun {
  int status = -1;
  std::string out;      // standard output, timings masked as "T sec:", the error-log line removed
  int errorLogs = 0;    // error logs the run left
};

// runSpeechScorer with argv "speechScorer" + args, its error log sent to a scratch folder.
ScorerRun runScorer(const std::vector<std::string>& args);

// A run through recogTaskClass::recogWaveFile, for the result object; the error log goes to a
// scratch folder and standard output is kept.
struct TaskRun {
  mlfClass result;
  std::string out;
};
TaskRun runTask(recogParam param);

// The value of the report line that starts with the Big5 label; "" when there is none.
std::string reportValue(const std::string& out, const std::string& label);
extern const char kTextLabel[];      // the recognised text
extern const char kScoreLabel[];     // the overall score
extern const char kLogProbLabel[];

// One node of an output.xml, as tests/support/xml_nodes.py reads it.
struct XmlNode {
  std::string name, text;
  double begin = 0, end = 0;  // seconds
  bool scored = false;
};
// Also checks the document with xmllint --noout.
std::vector<XmlNode> xmlNodes(const std::string& xmlPath);
void expectWellFormedXml(const std::string& xmlPath);

// The rule, qiYin and score files the runs use, written into dir; returns their key lines.
std::string scoringFiles(const std::string& dir);

// A parameter file for the shared English set in dir, with extra key lines appended.
std::string englishParamFile(const std::string& dir, const std::string& function, const std::string& extra = "");

// The boundaries of the scored nodes against the true word spans: every scored node must carry
// the next word; returns the absolute errors of both ends in seconds (empty after a mismatch,
// which is reported as a test failure).
std::vector<double> boundaryErrors(const std::vector<XmlNode>& nodes, const std::vector<WordSpan>& spans);

double median(std::vector<double> values);

// The project's root as the current folder for a scope: the example set's parameter files name
// their files from there.
class InProjectRoot {
 public:
  InProjectRoot();
  ~InProjectRoot();
  InProjectRoot(const InProjectRoot&) = delete;
  InProjectRoot& operator=(const InProjectRoot&) = delete;

 private:
  std::string m_previous;
};

}  // namespace testsupport

// Skips a test without the shared English set; fails it without espeak-ng or sox.
#define REQUIRE_ENGLISH()                                                                        \
  do {                                                                                           \
    if (::testsupport::englishDataDir().empty()) GTEST_SKIP() << "no ../shared/data/english";    \
    REQUIRE_TOOL("espeak-ng");                                                                   \
    REQUIRE_TOOL("sox");                                                                         \
  } while (0)
