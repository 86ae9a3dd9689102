// speechScorer as a process on the example set examples/words: full runs and the fatal ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "testSupport.h"

using namespace testsupport;

namespace {

const std::string kScorer = SPEECH_SCORER_PROGRAM;
// The exact bytes the program prints before the recognised text; reportValue matches them byte for
// byte.
const char kTextLabel[] = "\xa4\xe5\xa6\x72=";

// logs is the number of files the run left in its temporary folder.
struct ScorerProcess {
  ProcessResult result;
  int logs = 0;
};

// Runs in the project's root, where the parameter files of the set name their files.
ScorerProcess scorer(const std::vector<std::string>& args) {
  // A fresh temporary folder per run, so logs counts only this run's error logs.
  ScratchDir temp;
  EnvGuard env;
  env.redirectTemp(temp.path());
  std::vector<std::string> argv = {kScorer};
  argv.insert(argv.end(), args.begin(), args.end());
  ScorerProcess r;
  r.result = runProcess(argv, projectRoot());
  r.logs = static_cast<int>(listDir(temp.path()).size());
  return r;
}

// Returns the rest of the first line that starts with label. It returns "" when no line matches,
// the same as an empty value. getline drops '\n' but would keep a '\r'.
std::string reportValue(const std::string& out, const std::string& label) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(label, 0) == 0) return line.substr(label.size());
  }
  return "";
}

// The last line that is not empty: some fatal messages end in a newline of their own.
std::string lastLine(const std::string& out) {
  // With no newline left, rfind gives npos and npos + 1 wraps to 0, so the whole text is returned.
  // For "a\nDone!\n\n" it returns "Done!".
  std::string text = out;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

// Masks the digits after "(line " and "at line ", which move with the code.
std::string linesMasked(std::string text) {
  for (const std::string mark : {"(line ", "at line "}) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
      size_t end = at + mark.size();
      while (end < text.size() && isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (end > at + mark.size()) text.replace(at + mark.size(), end - at - mark.size(), "#");
    }
  }
  return text;
}

// Path of a file in the example set, under the project root.
std::string words(const std::string& name) { return projectRoot() + "/examples/words/" + name; }

// The node-level name, timber score and pitch values of an output.xml; node elements are the
// lines indented by two TABs (phones by three).
struct XmlNodePitch {
  std::string name;
  double timberScore = 0;
  std::vector<double> values;
};

// Text between the first '>' and the next "</", or "" if either is absent; "\t\t<name
// a=\"1\">sil</name>" gives "sil". An element split over lines yields "".
std::string elementContent(const std::string& line) {
  const size_t open = line.find('>');
  const size_t close = line.find("</", open);
  return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// A name line opens a new node, and later timber score and pitch lines fill the latest one. Lines
// before the first name are skipped.
std::vector<XmlNodePitch> xmlNodePitches(const std::string& xml) {
  std::vector<XmlNodePitch> nodes;
  std::istringstream in(xml);
  for (std::string line; std::getline(in, line);) {
    // Phone lines fail this test because their third character is a TAB, not '<'.
    if (line.rfind("\t\t<", 0) != 0) continue;
    if (line.rfind("\t\t<name ", 0) == 0) {
      nodes.push_back({elementContent(line), 0, {}});
    } else if (nodes.empty()) {
      continue;
    } else if (line.rfind("\t\t<timberScore ", 0) == 0) {
      nodes.back().timberScore = std::stod(elementContent(line));
    } else if (line.rfind("\t\t<pitch ", 0) == 0) {
      std::istringstream values(elementContent(line));
      // strtod, unlike stream extraction, reads nan and inf, which must show as such.
      for (std::string v; values >> v;) nodes.back().values.push_back(std::strtod(v.c_str(), nullptr));
      // The size attribute must match the count parsed: 5 values need size="1 5", and an empty
      // pitch needs size="1 0".
      const std::string size = "size=\"1 " + std::to_string(nodes.back().values.size()) + "\"";
      EXPECT_NE(line.find(size), std::string::npos) << line;
    }
  }
  return nodes;
}

// The texts of the word nodes of an output.xml (sil and sp nodes have none), in order.
std::vector<std::string> xmlWordTexts(const std::string& xml) {
  std::vector<std::string> texts;
  std::istringstream in(xml);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("\t\t<text ", 0) == 0 && !elementContent(line).empty()) texts.push_back(elementContent(line));
  }
  return texts;
}

// The occurrence of the discount factor of the given type text, listed as occurrence, ratio, type.
std::string xmlDiscountOccurrence(const std::string& xml, const std::string& type) {
  const std::regex factor("<occurrence [^>]*>([^<]*)</occurrence>\\s*<ratio [^>]*>[^<]*</ratio>\\s*<type [^>]*>" + type +
                          "</type>");
  std::smatch found;
  return std::regex_search(xml, found, factor) ? found[1].str() : "";
}

}  // namespace

// The arguments are the parameter file, the recording, its text, an empty useEpd and the output
// folder. red_one is scored against the text "read one".
TEST(SpeechScorerWords, EveryExampleRecordingAlignsWithItsOwnText) {
  const struct {
    const char* name;
    std::vector<std::string> words;
  } recordings[] = {{"three_one_four", {"three", "one", "four"}},
                    {"two_seven_one_eight", {"two", "seven", "one", "eight"}},
                    {"nine_five_zero_six", {"nine", "five", "zero", "six"}},
                    {"read_eight_two", {"read", "eight", "two"}},
                    {"red_one", {"read", "one"}}};
  for (const auto& recording : recordings) {
    SCOPED_TRACE(recording.name);
    ScratchDir out;
    std::string text;
    // Joins with single spaces: {"three", "one", "four"} gives "three one four".
    for (const std::string& w : recording.words) text += (text.empty() ? "" : " ") + w;
    ScorerProcess r = scorer({words("assess.txt"), words(std::string(recording.name) + ".wav"), text, "", out.path()});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    const std::string xml = readFile(out.file("output.xml"));
    EXPECT_EQ(xmlDiscountOccurrence(xml, "Incomplete Viterbi search path"), "0");
    EXPECT_EQ(xmlWordTexts(xml), recording.words);
  }
}

// No text is passed, so the program recognises the recording. The expected words come from the
// recording's .txt file.
TEST(SpeechScorerWords, EveryExampleRecordingIsRecognised) {
  for (const char* name : {"three_one_four", "two_seven_one_eight", "nine_five_zero_six"}) {
    SCOPED_TRACE(name);
    ScratchDir out;
    std::string spans = readFile(words(std::string(name) + ".txt"));
    std::string text;
    std::istringstream lines(spans);
    // Reads word, begin, end triples and keeps only the word. It stops at the first line without
    // three fields.
    for (std::string word, begin, end; lines >> word >> begin >> end;) text += (text.empty() ? "" : " ") + word;
    ScorerProcess r = scorer({words("recog.txt"), words(std::string(name) + ".wav"), "", "", out.path()});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    EXPECT_EQ(r.logs, 0);
    EXPECT_EQ(reportValue(r.result.out, kTextLabel), text);
    EXPECT_EQ(lastLine(r.result.out), "Done!");
    std::string result = readFile(out.file("recogResult.txt"));
    std::istringstream in(result);
    std::vector<std::string> fields;
    for (std::string line; std::getline(in, line);) {
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(line.back(), '\r');
      // Keeps each key up to and including '='. For a line with no '=', npos + 1 is 0 and the key
      // is "", which then fails the list comparison.
      fields.push_back(line.substr(0, line.find('=') + 1));
      if (fields.size() == 2) {
        EXPECT_EQ(line, "Text=" + text + "\r");
      }
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"Text index=", "Text=", "Score=", "KDX=", "MPA=", "HanYu=", "Tone=",
                                                "LogProb="}));
  }
}

TEST(SpeechScorerWords, AssessWithPitchGivesEveryNodeItsValues) {
  for (bool pitch : {true, false}) {
    SCOPED_TRACE(pitch ? "getPitch 1" : "getPitch 0");
    ScratchDir out;
    // Neither a recording nor a text is passed, so both come from assess.txt. getPitch is the
    // ninth argument, after empty syl, net and wpa.
    ScorerProcess r = scorer({words("assess.txt"), "", "", "", out.path(), "", "", "", pitch ? "1" : "0"});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    EXPECT_EQ(reportValue(r.result.out, kTextLabel), "read eight two");
    EXPECT_EQ(r.result.out.find(" sec: Volume and pitch computation (based on the whole utterance)\n") !=
                  std::string::npos,
              pitch);
    // 35 characters is the length of "Text index=0\r\n" (14) plus "Text=read eight two\r\n" (21).
    EXPECT_EQ(readFile(out.file("recogResult.txt")).substr(0, 35), "Text index=0\r\nText=read eight two\r\n");
    std::string xml = readFile(out.file("output.xml"));
    // Pitch elements are written in both modes; with getPitch 0 they hold no values.
    EXPECT_NE(xml.find("<pitch idx="), std::string::npos);
    std::vector<XmlNodePitch> nodes = xmlNodePitches(xml);
    ASSERT_FALSE(nodes.empty());
    int scored = 0;
    for (const XmlNodePitch& node : nodes) {
      // sil and sp nodes (timber score -1) are not scored; without the tracker no node has pitch.
      const bool isScored = node.timberScore != -1;
      scored += isScored;
      // With pitch on, unscored nodes are skipped, so they may or may not carry values. With pitch
      // off, every node must be empty.
      if (pitch && !isScored) continue;
      EXPECT_EQ(node.values.empty(), !pitch) << node.name;
      for (double v : node.values) EXPECT_TRUE(std::isfinite(v)) << node.name << " " << v;
    }
    // At least three scored nodes, one per word of "read eight two".
    EXPECT_GE(scored, 3);
  }
}

// "read" on two entries of the wpa string keeps both pronunciations whatever stands in front, so the
// recording's "reed" is found; a lookup that met the entry "read red" would grade "red".
TEST(SpeechScorerWords, AWordOnTwoEntriesKeepsBothWhateverStandsInFront) {
  // Byte prefixes of two report lines, matched as they stand. The path value joins the chosen
  // pronunciations with '-', with sp between words.
  const char kPathLabel[] = "\xa4\xba\xb3\xa1\xab\xf7\xad\xb5=";
  const char kScoreLabel[] = "\xc1\x60\xa4\xc0=";
  // Entries are separated by '@', and each is a word and a pronunciation. The fronts put 0, 1, 2,
  // 3 or 7 extra entries ahead of them.
  const std::string entries = "eight eight@read reed@read red@two two";
  for (const std::string front : {"", "aaa one@", "aaa one@aab one@", "aaa one@aab one@aac one@",
                                  "aaa one@aab one@aac one@aad one@aae one@aaf one@aag one@"}) {
    SCOPED_TRACE(front);
    ScratchDir out;
    const std::string wpa = front + entries;
    ScorerProcess r = scorer({words("assess.txt"), words("read_eight_two.wav"), "read eight two", "", out.path(), "",
                              "", wpa});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    EXPECT_EQ(reportValue(r.result.out, kPathLabel), "reed-sp-eight-sp-two");
    EXPECT_EQ(reportValue(r.result.out, kScoreLabel), "100");
    // Only words of the text appear, one line each, with their pronunciations joined by '#'; the
    // front entries are absent.
    EXPECT_EQ(readFile(out.file("output.wpa")), "eight\teight\r\nread\treed#red\r\ntwo\ttwo\r\n");
    const std::string warning = "Warning: " + wpa + " holds \"read\" 2 times: the pronunciations of all of them count";
    const size_t at = r.result.out.find(warning);
    ASSERT_NE(at, std::string::npos) << r.result.out;
    // The one warning of its kind.
    const size_t holds = at + warning.find(" holds \"");
    // find and rfind both landing on the expected warning shows " holds \"" occurs once in the
    // whole output.
    EXPECT_EQ(r.result.out.find(" holds \""), holds);
    EXPECT_EQ(r.result.out.rfind(" holds \""), holds);
  }
}

// Japanese paths come from the syllable file, rewritten and saved; no wpa file is written.
TEST(SpeechScorerWords, JapaneseRunWritesNoWpaFile) {
  ScratchDir dir, out;
  // The pam is looked up by binary search, so its words are sorted.
  writeFile(dir.file("words.pam"), "four\tfour+sil\none\tone+sil\nsil\tsil\nsp\tsp\nthree\tthree+sil\n");
  writeFile(dir.file("paths.syl"), "three-one-four\t0\n");
  writeFile(dir.file("p.txt"), readFile(words("recog.txt")) + "language = japanese\ndicFile = " + dir.file("words.pam") +
                                   "\nsylFile = " + dir.file("paths.syl") + "\n");
  ScorerProcess r = scorer({dir.file("p.txt"), words("three_one_four.wav"), "three one four", "", out.path()});
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  EXPECT_NE(r.result.out.find("\t===> Saved " + out.file("output.syl") + " for Japanese!\n"), std::string::npos);
  std::vector<std::string> written = listDir(out.path());
  std::sort(written.begin(), written.end());
  // Seven files are written, and output.wpa is not among them.
  EXPECT_EQ(written, (std::vector<std::string>{"output.net", "output.netb", "output.nt", "output.syl", "output.xml",
                                               "recogResult.txt", "score.txt"}));
  EXPECT_EQ(readFile(out.file("output.syl")), "three-one-four\t0\r\n");
}

TEST(SpeechScorerWords, FatalEndsPrintTheMessageLeaveALogAndNoReport) {
  ScratchDir dir;
  writeFile(dir.file("words.pam"), "sil\tsil\nsp\tsp\n");
  // The expected message reports an 80-sample frame shift from this config against the 160 needed.
  writeFile(dir.file("fast.cfg"), readFile(words("words.cfg")) + "TARGETRATE = 50000.0\n");
  const std::string base = readFile(words("assess.txt"));
  struct Case {
    const char* name;
    std::string extra;                 // key lines after the set's own
    std::vector<std::string> args;     // arguments after the parameter file
    std::string message;
    std::vector<std::string> written;  // files left in the output folder
  } cases[] = {
      {"no rules", "tnmFile =\n", {}, "Error: recogParam.tnmFile is not specified! (line 467 in lib\\recogTask)", {}},
      {"japanese without paths", "language = japanese\ndicFile = " + dir.file("words.pam") + "\n", {},
       "This is not allowed for Japanese! (line 516, file lib\\recogTask)", {}},
      {"unknown job", "function = foo\n", {}, "Unknown recogParam.function = foo!", {}},
      {"no candidates", "maxCandidateNum = 0\n", {},
       "Error: nodeNumForFirstFrame=1, candidateNum=0 (line 437 of file lib\\viterbi)", {}},
      {"missing output folder", "", {"", "", "", "MISSING"},
       "Cannot open file MISSING/output.nt (line 100 of lib\\utility)", {}},
      {"no speech", "", {words("silence.wav"), "", "1"},
       "Error: End-point detection found no speech in \"" + words("silence.wav") + "\" (line # in lib\\recogTask)",
       {}},
      {"frame shift", "featureConfigFile = " + dir.file("fast.cfg") + "\n", {},
       "Error: Feature configuration \"" + dir.file("fast.cfg") +
           "\" shifts frames by 80 samples (TARGETRATE=50000); 160 samples (10 ms) are needed (line # in "
           "lib\\recogTask)",
       {}},
      // An English dictionary is made from the texts and has no filler entries.
      {"english keyword recognition", "function = recog\ncomparisonMode = 3\n", {},
       "Error: \"fillerC\" (nodeIndex=10) not found in the pronunciation dictionary. (line # of file lib\\net)", {}},
      {"taiwanese without paths", "language = taiwanese\ndicFile = " + dir.file("words.pam") + "\n", {},
       "Error: recogParam.sylFile is not specified, but language = taiwanese lists no paths from the texts! (line # "
       "in lib\\recogTask)",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir out;
    // p.txt is rewritten for each case, so no case's extra lines carry into the next.
    writeFile(dir.file("p.txt"), base + c.extra);
    std::vector<std::string> args = {dir.file("p.txt")};
    for (std::string a : c.args) {
      // MISSING becomes a folder inside out that is never created. The expected message gets the
      // same path at the replace below.
      if (a == "MISSING") a = out.file("missing");
      if (a == "OUT") a = out.path();
      args.push_back(a);
    }
    ScorerProcess r = scorer(args);
    std::string message = c.message;
    // 7 is the length of "MISSING".
    if (message.find("MISSING") != std::string::npos) message.replace(message.find("MISSING"), 7, out.file("missing"));
    EXPECT_EQ(r.result.status, 2);
    EXPECT_EQ(r.logs, 1);
    // Both sides have their digits after the marks replaced by "#", so only the message text must
    // match.
    EXPECT_EQ(linesMasked(lastLine(r.result.out)), linesMasked(message)) << r.result.out;
    EXPECT_NE(r.result.out.find("\nSaved error log at "), std::string::npos);
    EXPECT_EQ(r.result.out.find("Done!"), std::string::npos);
    std::vector<std::string> written = listDir(out.path());
    std::sort(written.begin(), written.end());
    // Every case expects an empty output folder, including the missing-folder case, whose target
    // folder never comes to exist.
    EXPECT_EQ(written, c.written);
  }
}
