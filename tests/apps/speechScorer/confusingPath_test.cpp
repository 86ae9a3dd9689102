// speechScorer runs on the example set with syllable-path files: when the confusing-path notice
// is printed, what confusingPath.txt holds, and where it comes among the output files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "confusableRuns.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

const std::string kScorer = SPEECH_SCORER_PROGRAM;

const char kNotice[] =
    "\xc0\xcb\xac\x64\xac\x4f\xa7\x5f\xa8\xab\xa8\xec\xb2\x56\xb2\x63\xb8\xf4\xae\x7c "
    "(Check if a confusing path is taken instead of the correct one)\n";

// The report's log-probability line starts with this Big5 label.
const char kLogProbLabel[] = "\n\xb9\xef\xbc\xc6\xbe\xf7\xb2\x76=";

std::string reportLogProb(const std::string& out) {
  // Finds the label at its leading newline and keeps everything up to the next newline, so the
  // result starts with "\n". It is empty when the label is absent, and runs to the end of the
  // output when no newline follows.
  size_t at = out.find(kLogProbLabel);
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at + 1) - at);
}

// The confusingPath.txt expected from the "red one" recording with padded paths. Each line ends in
// CRLF and the file is compared byte for byte.
const char kThreeLines[] = "Designated: reed-sp-one\r\nIdentified: red-sp-one\r\nreed ===> red\r\n";

struct Row {
  const char* what;
  std::string sylName;
  std::string sylLines;
  bool redOne;
  std::string extra;  // further key lines
  bool notice;
  // An empty string means the file is written but holds nothing, which is not the same as the file
  // never being written.
  std::optional<std::string> file;  // confusingPath.txt; none: not written
};

// The run in a scratch folder, with the sylFile and outputDir "out" named relative to it.
std::string paramText(const Row& row) {
  // The red recording or the reed recording is chosen by row.redOne. The outputDir is "out", so
  // the run resolves it from its working folder.
  const ConfusableRecordings& recordings = confusableRecordings();
  return confusableParams(row.redOne ? recordings.redOne.wavPath : recordings.reedOne.wavPath, row.sylName, "out") +
         row.extra;
}

// Keeps the part of each line after "===> Saved " (11 characters) and reduces it to the file name,
// so the folder prefix drops out. The order in which the files were printed is kept.
std::vector<std::string> savedFiles(const std::string& out) {
  std::vector<std::string> saved;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    size_t at = line.find("===> Saved ");
    if (at != std::string::npos) saved.push_back(std::filesystem::path(line.substr(at + 11)).filename().string());
  }
  return saved;
}

bool hasLine(const std::string& out, const std::string& line) {
  // A match counts only at the start of the output or right after a newline. kNotice ends in "\n",
  // so it must stand as a whole line.
  return out.find(line) == 0 || out.find("\n" + line) != std::string::npos;
}

TEST(confusingPathRuns, NoticeFileAndOrderOfTheOutputFiles) {
  const std::string paths = kConfusablePaths;
  // The two values kept apart: empty means confusingPath.txt is written empty, and none means it
  // is not written at all.
  const std::optional<std::string> empty = "", none;
  // what, sylFile, its lines, "red one" (else "reed one"), further keys, notice, confusingPath.txt
  const Row rows[] = {
      {"paths.syl", "paths.syl", paths, true, "", false, empty},
      {"reed one", "paths.syl2", paths, false, "", true, empty},
      {"red one", "paths.syl2", paths, true, "", true, kThreeLines},
      {"red one unpadded", "paths.syl2", paths, true, "usePaddedHardSp = 0\n", true,
       "Designated: reed-one\r\nIdentified: red-one\r\nreed ===> red\r\n"},
      {"upper-case SYL2", "paths.SYL2", paths, true, "", false, empty},
      {"name syl2 alone", "syl2", paths, true, "", true, kThreeLines},
      {"recog", "paths.syl2", paths, true, "function = recog\n", false, none},
      {"no outputDir", "paths.syl2", paths, true, "outputDir =\n", false, none},
      {"designated path of one word", "paths.syl2", "reed\t0\nred-one\t0\n", true, "", true,
       "Designated: reed\r\nIdentified: red-sp-one\r\nreed ===> red\r\n"},
      {"empty item in the designated path", "paths.syl2", "reed--one\t0\nred-one\t0\n", true, "", true,
       "Designated: reed-sp--sp-one\r\nIdentified: red-sp-one\r\nreed ===> red\r\n"},
  };
  // Every file the run can save, in the order it saves them: confusingPath.txt comes after
  // output.wpa and before output.xml.
  const std::vector<std::string> allFiles = {"output.nt",  "output.dic",        "output.net",
                                             "output.netb", "output.wpa",        "confusingPath.txt",
                                             "output.xml", "score.txt",         "recogResult.txt"};
  // Set by the first row that takes this branch; each later such row must match it exactly.
  std::optional<std::string> logProb;  // of the runs on "red one" with the two paths, padded
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets fresh folders and its own temp directory, so no file from an earlier row can
    // be mistaken for this one's.
    ScratchDir work, temp;
    EnvGuard env;
    env.redirectTemp(temp.path());
    // The out folder must exist before the run, because the parameters name it as the output
    // folder.
    std::filesystem::create_directory(work.file("out"));
    writeFile(work.file(row.sylName), row.sylLines);
    writeFile(work.file("param.txt"), paramText(row));
    // Run from the work folder so that param.txt, the sylFile and "out" resolve relative to it.
    ProcessResult r = runProcess({kScorer, "param.txt"}, work.path());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(hasLine(r.out, kNotice), row.notice) << r.out;
    const std::string file = work.file("out/confusingPath.txt");
    EXPECT_EQ(std::filesystem::exists(file), row.file.has_value());
    if (row.file) {
      EXPECT_EQ(readFile(file), *row.file);
    }

    std::vector<std::string> expected;
    // The row with an empty outputDir should report no saved files at all.
    const bool hasOutput = row.extra != "outputDir =\n";
    for (const std::string& name : allFiles) {
      // confusingPath.txt is expected whenever row.file holds a value, even an empty one.
      if (hasOutput && (name != "confusingPath.txt" || row.file)) expected.push_back(name);
    }
    EXPECT_EQ(savedFiles(r.out), expected);
    // Taken by the rows "paths.syl", "red one", "upper-case SYL2" and "name syl2 alone". All four
    // must report the same score, whether or not the notice was printed.
    if (row.sylLines == paths && row.redOne && row.extra.empty()) {
      // The re-alignment leaves the reported score as the main search found it.
      const std::string result = readFile(work.file("out/recogResult.txt"));
      ASSERT_NE(result.find("LogProb="), std::string::npos);
      ASSERT_NE(reportLogProb(r.out), "");
      // Joins the report's log-probability line with recogResult.txt from "LogProb=" to its end,
      // so both sources are compared in one step.
      const std::string line = reportLogProb(r.out) + result.substr(result.find("LogProb="));
      if (!logProb) logProb = line;
      EXPECT_EQ(line, *logProb);
    }

    // Taken only when confusingPath.txt holds lines, which means the re-alignment has run.
    if (row.file && !row.file->empty()) {
      // The re-aligned word is graded as the designated one in a valid document.
      REQUIRE_TOOL("xmllint");
      ProcessResult lint = runProcess({"xmllint", "--noout", work.file("out/output.xml")});
      EXPECT_EQ(lint.status, 0) << lint.err;
      ProcessResult nodes =
          runProcess({python3Path(), projectRoot() + "/tests/support/xml_nodes.py", work.file("out/output.xml")});
      ASSERT_EQ(nodes.status, 0) << nodes.err;
      EXPECT_EQ(nodes.out.substr(0, 4), "sil\t");
      EXPECT_NE(nodes.out.find("\nreed\tread\t"), std::string::npos) << nodes.out;
    }
  }
}

TEST(confusingPathRuns, NoticeIsBig5) {
  REQUIRE_TOOL("iconv");
  ScratchDir dir;
  writeFile(dir.file("notice.txt"), kNotice);
  // The notice is converted from Big5 and compared, byte for byte, with the expected UTF-8 bytes.
  ProcessResult r = runProcess({"iconv", "-f", "BIG5", "-t", "UTF-8", dir.file("notice.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "\xe6\xaa\xa2\xe6\x9f\xa5\xe6\x98\xaf\xe5\x90\xa6\xe8\xb5\xb0\xe5\x88\xb0\xe6\xb7\xb7\xe6\xb7\x86\xe8\xb7"
            "\xaf\xe5\xbe\x91 (Check if a confusing path is taken instead of the correct one)\n");
}

TEST(confusingPathRuns, ReportFileThatCannotBeCreatedEndsTheRun) {
  ScratchDir work, temp;
  EnvGuard env;
  env.redirectTemp(temp.path());
  std::filesystem::create_directory(work.file("out"));
  // A folder at the report's name makes the open fail.
  std::filesystem::create_directory(work.file("out/confusingPath.txt"));
  const Row row{"blocked", "paths.syl2", kConfusablePaths, true, "", true, ""};
  writeFile(work.file(row.sylName), row.sylLines);
  writeFile(work.file("param.txt"), paramText(row));
  ProcessResult r = runProcess({kScorer, "param.txt"}, work.path());
  // The run should stop with status 2.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("Cannot open file out/confusingPath.txt (line "), std::string::npos) << r.out;
  // Only the five files that come before confusingPath.txt in the save order are saved; output.xml
  // and the results after it are never written.
  EXPECT_EQ(savedFiles(r.out), (std::vector<std::string>{"output.nt", "output.dic", "output.net",
                                                         "output.netb", "output.wpa"}));
}

}  // namespace
