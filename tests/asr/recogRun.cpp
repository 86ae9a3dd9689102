/*
 * Helpers that run whole speechScorer runs inside the test process and read what they produce.
 * runScorer and runTask each point the temp folder at a ScratchDir through EnvGuard and capture
 * standard output for the length of the run. runScorer also strips the error-log line, masks
 * timings and counts the logs left behind. XML outputs are checked with xmllint and flattened into
 * XmlNode rows by a Python helper, which boundaryErrors and median turn into boundary-error
 * figures against the true word spans.
 */
#include "recogRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "recogTask.h"
#include "speechScorer.h"

namespace testsupport {

const char kTextLabel[] = "\xa4\xe5\xa6\x72=";
const char kScoreLabel[] = "\xc1\x60\xa4\xc0=";
const char kLogProbLabel[] = "\xb9\xef\xbc\xc6\xbe\xf7\xb2\x76=";

ScorerRun runScorer(const std::vector<std::string>& args) {
  // argv[0] is the program name, as a main would receive it; the char pointers point into words,
  // which is not resized afterwards.
  std::vector<std::string> words = {"speechScorer"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // A null entry after the last argument, as argv[argc] is in a real main.
  argv.push_back(nullptr);
  ScratchDir temp;
  EnvGuard env;
  env.redirectTemp(temp.path());
  ScorerRun run;
  StdoutCapture capture;
  run.status = runSpeechScorer(static_cast<int>(words.size()), argv.data(), 10);
  std::string out = capture.finish();
  const std::string saved = "\nSaved error log at ";
  size_t at = out.find(saved);
  // Removes everything from "\nSaved error log at " through the next "...\n", whose 4 characters
  // the +4 covers.
  if (at != std::string::npos) out.erase(at, out.find("...\n", at) + 4 - at);
  run.out = maskTimings(out);
  // Counted while temp still exists; it is removed only when the function returns.
  run.errorLogs = static_cast<int>(listDir(temp.path()).size());
  return run;
}

TaskRun runTask(recogParam param) {
  TaskRun run;
  ScratchDir temp;
  EnvGuard env;
  env.redirectTemp(temp.path());
  StdoutCapture capture;
  recogTaskClass().recogWaveFile(param, run.result);
  run.out = capture.finish();
  return run;
}

std::string reportValue(const std::string& out, const std::string& label) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // The first line that starts with the label wins. A label with an empty value also gives "",
    // the same as a missing label.
    if (line.compare(0, label.size(), label) == 0) return line.substr(label.size());
  }
  return "";
}

void expectWellFormedXml(const std::string& xmlPath) {
  ProcessResult r = runProcess({"xmllint", "--noout", xmlPath});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

std::vector<XmlNode> xmlNodes(const std::string& xmlPath) {
  expectWellFormedXml(xmlPath);
  ProcessResult r = runProcess({python3Path(), projectRoot() + "/tests/support/xml_nodes.py", xmlPath});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<XmlNode> nodes;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() != 5) {
      ADD_FAILURE() << "bad node line: " << line;
      continue;
    }
    // Fields are name, text, begin, end and a flag that counts as scored only when it is exactly
    // "scored"; std::stod throws on a begin or end that is not a number.
    nodes.push_back({f[0], f[1], std::stod(f[2]), std::stod(f[3]), f[4] == "scored"});
  }
  return nodes;
}

std::string scoringFiles(const std::string& dir) {
  writeFile(dir + "/rules.tnm", "% pattern#replacement#mode\n&##g\n<##g\n,##g\n.##$\n");
  writeFile(dir + "/qiYin.txt", "ch\nf\nhh\nk\np\ns\nsh\nt\nth\n");
  writeFile(dir + "/rank.txt", "0.15 1 0\n");
  writeFile(dir + "/discount.txt", "0.9 0.95 0.95 0.95 1 0.95 0.9\n");
  return "tnmFile = " + dir + "/rules.tnm\nqiYinFile = " + dir + "/qiYin.txt\nphoneRank2scoreParamFile = " + dir +
         "/rank.txt\nscoreDiscountParamFile = " + dir + "/discount.txt\n";
}

std::string englishParamFile(const std::string& dir, const std::string& function, const std::string& extra) {
  const std::string english = englishDataDir();
  std::string path = dir + "/param.txt";
  writeFile(path, "language = english\nfunction = " + function + "\nmacFile = " + english +
                      "/english-biphones.mac\nwpaFile = " + english + "/english.wpa\nfeatureConfigFile = " + english +
                      "/mfcc_0_d_z.cfg\n" + scoringFiles(dir) +
                      "maxCandidateNum = 1000\nprobTh = 300\ncomparisonMode = 1\n" + extra);
  return path;
}

// Unscored nodes are skipped. Each scored node is paired with the next span in order and
// contributes two errors, begin and end, so three words give six values.
std::vector<double> boundaryErrors(const std::vector<XmlNode>& nodes, const std::vector<WordSpan>& spans) {
  std::vector<double> errors;
  size_t next = 0;
  for (const XmlNode& node : nodes) {
    if (!node.scored) continue;
    if (next >= spans.size() || node.text != spans[next].word) {
      ADD_FAILURE() << "scored node " << node.name << " (" << node.text << ") where word " << next << " was due";
      return {};
    }
    errors.push_back(std::abs(node.begin - spans[next].begin));
    errors.push_back(std::abs(node.end - spans[next].end));
    ++next;
  }
  EXPECT_EQ(next, spans.size()) << "words without a scored node";
  return errors;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  // An even count averages the middle two: {0.4, 0.1, 0.3, 0.2} sorts to 0.1..0.4 and gives (0.2 +
  // 0.3) / 2 = 0.25. The vector is taken by value, so the caller's order is untouched.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The current folder is saved before it changes, so the destructor can restore it.
InProjectRoot::InProjectRoot() : m_previous(std::filesystem::current_path().string()) {
  std::filesystem::current_path(projectRoot());
}

InProjectRoot::~InProjectRoot() { std::filesystem::current_path(m_previous); }

}  // namespace testsupport
