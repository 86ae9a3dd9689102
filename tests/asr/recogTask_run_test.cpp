// Net preparation, the recognition core and the output files of whole runs on the shared English
// set, in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "audioRead.h"
#include "fatalError.h"
#include "fatalMessage.h"
#include "recogCore.h"
#include "recogRun.h"
#include "recogTask.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

// "eight four six", half a second of silence at both ends; built once per test.
Utterance eightFourSix(const ScratchDir& dir) {
  UtteranceSpec spec;
  spec.words = {"eight", "four", "six"};
  spec.gaps = {0.1};
  spec.seed = 3;
  return buildUtterance(spec, dir.file("eight_four_six.wav"));
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The next search starts after the inserted text, so a replacement that contains the searched
  // text is not searched again: replacing "a" with "aa" in "a" gives "aa" and stops.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The console text with the folders of a run named <dir>, <english> and <wav>.
std::string portable(std::string out, const ScratchDir& dir, const Utterance& utterance) {
  // The wav lies inside the scratch folder, so it must be replaced before the folder; otherwise it
  // would read "<dir>/eight_four_six.wav" and not match "<wav>" in the goldens.
  out = replaceAll(out, utterance.wavPath, "<wav>");
  out = replaceAll(out, dir.path(), "<dir>");
  return replaceAll(out, englishDataDir(), "<english>");
}

// Collects the bare file name of each "===> Saved " line, in console order and with repeats kept;
// 11 is the length of "===> Saved ", and the "net file: " and "wpa file " wordings are cut off
// before the folder is dropped.
std::vector<std::string> savedFiles(const std::string& out) {
  std::vector<std::string> saved;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    size_t at = line.find("===> Saved ");
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at + 11);
    for (const char* prefix : {"net file: ", "wpa file "}) {
      // rfind with position 0 only matches at the start, so this is a starts-with test; at most
      // one prefix can match a given line.
      if (rest.rfind(prefix, 0) == 0) rest = rest.substr(strlen(prefix));
    }
    saved.push_back(std::filesystem::path(rest).filename().string());
  }
  return saved;
}

// Checks that every line of a saved text file ends in CR LF; it stops at the first bare LF and
// names its byte offset.
void expectCrLfLines(const std::string& path) {
  std::string bytes = readFile(path);
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    // The at > 0 guard keeps an LF at byte 0 from reading before the string.
    ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << path << " has a bare LF at byte " << at;
  }
  if (!bytes.empty()) {
    // The last line of a non-empty file must be terminated too; a file ending without a newline
    // fails here.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << path;
  }
}

// Expected console of a recog run over two '#'-separated texts, cut before the report, with
// folders and span numbers masked; textIndex=1 is the second text, "eight four six", and every
// "Saved" line gives a file that the test below checks.
const char kGoldenRecog[] =
    "T sec: Read wave file \"<wav>\"\n"
    "T sec: Read \"<english>/english-biphones.mac\" (modelNum=2072) and \"\"\n"
    "T sec: Read wpa \"<english>/english.wpa\" (myDict.m_wpa.size()=125945)\n"
    "T sec: Read wpaAddenda \"\" (myDict.m_wpaAddenda.size()=0)\n"
    "T sec: Read text normalization mapping file \"<dir>/rules.tnm\" (myText.m_textNormSp.size()=4)\n"
    "T sec: Read text \"one two three#eight four six\" (m_txtVs.size()=2)\n"
    "T sec: text normalization (m_txtVsNormalized.size()=2)\n"
    "\t===> Saved <dir>/output.nt\n"
    "T sec: Texts to phonetic alphabets by exhaustive listing\n"
    "\tNo. of text entries = 2, no. of PA entries = 3\n"
    "\t===> Saved <dir>/output.syl\n"
    "T sec: Create m_pronDict from m_txtVs. (m_pronDict.size() = 9)\n"
    "\t===> Saved <dir>/output.dic\n"
    "T sec: Generated tree net (nodeNum=11)\n"
    "\t===> Saved net file: <dir>/output.net\n"
    "\t===> Saved net file: <dir>/output.netb\n"
    "\t===> Saved wpa file <dir>/output.wpa\n"
    "T sec: EPD\n"
    "\twaveBeginIndex=WB, waveEndIndex=WE\n"
    "\twaveBeginFrameId=FB, waveEndFrameId=FE\n"
    "T sec: Compute MFCC (cfgFile=<english>/mfcc_0_d_z.cfg)\n"
    "T sec: Viterbi search\n"
    "\tSearch width: candidateNum=100, probTh=300\n"
    "\ttextIndex=1 ===> eight four six\n"
    "\tsylIndex[0]=2 ===> ey_t-f_ao_r-s_ih_k_s\t1\n"
    "T sec: Compute volume\n"
    "\tFind the phone ranking...\n"
    "\tCompute possible score discount factors...\n"
    "\tRead <dir>/discount.txt...\n"
    "\t===> Saved <dir>/output.xml\n"
    "\t===> Saved <dir>/score.txt\n"
    "\t===> Saved <dir>/recogResult.txt\n";

// Expected console of an assess run: "eight four#six" becomes a single text, -sp- is put between
// syllables, and the outputs go to a separate folder shown as <out>, while discount.txt is still
// read from the folder of the parameter file.
const char kGoldenAssess[] =
    "T sec: Read wave file \"<wav>\"\n"
    "T sec: Read \"<english>/english-biphones.mac\" (modelNum=2072) and \"\"\n"
    "T sec: Read wpa \"<english>/english.wpa\" (myDict.m_wpa.size()=125945)\n"
    "T sec: Read wpaAddenda \"\" (myDict.m_wpaAddenda.size()=0)\n"
    "T sec: Read text normalization mapping file \"<dir>/rules.tnm\" (myText.m_textNormSp.size()=4)\n"
    "T sec: Read text \"eight four#six\" (m_txtVs.size()=1)\n"
    "T sec: text normalization (m_txtVsNormalized.size()=1)\n"
    "\t===> Saved <out>/output.nt\n"
    "T sec: Texts to phonetic alphabets by exhaustive listing\n"
    "\tNo. of text entries = 1, no. of PA entries = 1\n"
    "\t===> Saved <out>/output.syl\n"
    "\tAdding -sp- between syllables...\n"
    "T sec: Create m_pronDict from m_txtVs. (m_pronDict.size() = 5)\n"
    "\t===> Saved <out>/output.dic\n"
    "T sec: Generated tree net (nodeNum=13)\n"
    "\t===> Saved net file: <out>/output.net\n"
    "\t===> Saved net file: <out>/output.netb\n"
    "\t===> Saved wpa file <out>/output.wpa\n"
    "T sec: EPD\n"
    "\twaveBeginIndex=WB, waveEndIndex=WE\n"
    "\twaveBeginFrameId=FB, waveEndFrameId=FE\n"
    "T sec: Compute MFCC (cfgFile=<english>/mfcc_0_d_z.cfg)\n"
    "T sec: Viterbi search\n"
    "\tSearch width: candidateNum=100, probTh=300\n"
    "\ttextIndex=0 ===> eight four six\n"
    "\tsylIndex[0]=0 ===> ey_t-sp-f_ao_r-sp-s_ih_k_s\t0\n"
    "T sec: Compute volume\n"
    "\tFind the phone ranking...\n"
    "\tCompute possible score discount factors...\n"
    "\tRead <dir>/discount.txt...\n"
    "\t===> Saved <out>/output.xml\n"
    "\t===> Saved <out>/score.txt\n"
    "\t===> Saved <out>/recogResult.txt\n";

// The span lines hold numbers that depend on the recording: replaced by the names above.
std::string spanMasked(std::string out) {
  // Each kept line gets a "\n", which also restores the newline that beforeReport drops in front
  // of the report.
  std::istringstream in(out);
  std::string masked;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("\twaveBeginIndex=", 0) == 0) line = "\twaveBeginIndex=WB, waveEndIndex=WE";
    if (line.rfind("\twaveBeginFrameId=", 0) == 0) line = "\twaveBeginFrameId=FB, waveEndFrameId=FE";
    masked += line + "\n";
  }
  return masked;
}

// Keeps the console up to the first "\n====== " and leaves that newline out; with no report the
// whole text is kept.
std::string beforeReport(const std::string& out) { return out.substr(0, out.find("\n====== ")); }

}  // namespace

TEST(RecogTaskRun, GoldenConsoleOfARecognitionAndItsFiles) {
  REQUIRE_ENGLISH();
  ScratchDir dir;
  Utterance utterance = eightFourSix(dir);
  std::string param = englishParamFile(dir.path(), "recog");
  // The fifth argument is the output folder that every "Saved" path points into.
  ScorerRun run = runScorer({param, utterance.wavPath, "one two three#eight four six", "1", dir.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(spanMasked(portable(beforeReport(run.out), dir, utterance)), kGoldenRecog);
  for (const std::string& name : savedFiles(run.out)) {
    // Every saved file except output.netb is checked for CR LF line ends.
    if (name != "output.netb") {
      expectCrLfLines(dir.file(name));
    }
  }
  EXPECT_EQ(readFile(dir.file("output.nt")), "one two three\r\neight four six\r\n");
  std::string result = readFile(dir.file("recogResult.txt"));
  // The file opens with the text index and the chosen text, each on its own CR LF line, before any
  // score.
  EXPECT_EQ(result.substr(0, result.find("Score=")), "Text index=1\r\nText=eight four six\r\n");
  EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 8);
  // From "KDX=" on, four empty fields come right before the LogProb line; together with the count
  // of 8 newlines this fixes the layout of the file.
  EXPECT_EQ(result.substr(result.find("KDX=")), "KDX=\r\nMPA=\r\nHanYu=\r\nTone=\r\n" +
                                                   result.substr(result.find("LogProb=")));
  // The overall score of the report is the one of score.txt and of the XML.
  const std::string score = reportValue(run.out, kScoreLabel);
  // score.txt holds only the report's score and one CR LF.
  EXPECT_EQ(readFile(dir.file("score.txt")), score + "\r\n");
  EXPECT_NE(readFile(dir.file("output.xml")).find(">" + score + "</score>"), std::string::npos);
  expectWellFormedXml(dir.file("output.xml"));
}

// A full disk (here a file-size limit) ends the run with the file's name.
TEST(RecogResultFile, WritePastAFileSizeLimitIsFatal) {
  ScratchDir dir;
  mlfClass result;
  result.m_textIndex = {1};
  result.m_text = {"eight four six"};
  const std::string path = dir.file("recogResult.txt");
  // The expected message names the full path of the file, and the line number in it is masked.
  EXPECT_EQ(withLineNumbersMasked(fatalMessageOnAFullDisk(16, [&] { writeRecogResult(path, result); })),
            "Error in writing " + path + " (line # of file lib\\recogTask)");
}

TEST(RecogTaskRun, AssessJoinsTheTextsAndTheNetFilesReproduceTheRun) {
  REQUIRE_ENGLISH();
  ScratchDir dir, first, second, third;
  Utterance utterance = eightFourSix(dir);
  std::string param = englishParamFile(dir.path(), "assess");
  // The run writes into first, a folder other than the one holding the parameter file, so the
  // golden needs the extra <out> mask below.
  ScorerRun run = runScorer({param, utterance.wavPath, "eight four#six", "0", first.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(replaceAll(spanMasked(portable(beforeReport(run.out), dir, utterance)), first.path(), "<out>"),
            kGoldenAssess);
  EXPECT_EQ(reportValue(run.out, kTextLabel), "eight four six");
  // 35 bytes cover the first two lines: "Text index=0\r\n" is 14 and "Text=eight four six\r\n" is
  // 21.
  EXPECT_EQ(readFile(first.file("recogResult.txt")).substr(0, 35), "Text index=0\r\nText=eight four six\r\n");
  EXPECT_EQ(savedFiles(run.out), (std::vector<std::string>{"output.nt", "output.syl", "output.dic", "output.net",
                                                            "output.netb", "output.wpa", "output.xml", "score.txt",
                                                            "recogResult.txt"}));
  // Reruns with the first run's text net in second and its netb in third; each must report reading
  // that net and must give the same result file and XML as the first run.
  for (const ScratchDir* again : {&second, &third}) {
    const std::string net = first.file(again == &second ? "output.net" : "output.netb");
    // The sixth argument is left empty and the seventh names the net file to read instead of
    // building one.
    ScorerRun rerun = runScorer({param, utterance.wavPath, "eight four#six", "0", again->path(), "", net});
    ASSERT_EQ(rerun.status, 0) << rerun.out;
    EXPECT_NE(rerun.out.find("T sec: Read net \"" + net + "\""), std::string::npos);
    EXPECT_EQ(readFile(again->file("recogResult.txt")), readFile(first.file("recogResult.txt"))) << net;
    EXPECT_EQ(readFile(again->file("output.xml")), readFile(first.file("output.xml"))) << net;
  }
}

TEST(RecogTaskRun, NetPreparationRows) {
  REQUIRE_ENGLISH();
  ScratchDir recordings;
  Utterance utterance = eightFourSix(recordings);
  // extra is appended to the parameter file; its SYL and NET are placeholders for paths in each
  // row's scratch folder, swapped in for both the settings and the expected lines.
  struct Row {
    const char* name;
    std::string function, texts, extra;
    std::vector<std::string> lines;  // console lines the run prints
    std::vector<std::string> saved;
  } rows[] = {
      {"sylFile with netType 1 gives a tree",
       "recog",
       "one two three#eight four six",
       "netType = 1\nsylFile = SYL\n",
       {"T sec: Read syl \"SYL\" (Size=2)", "T sec: Generated tree net (nodeNum=8)"},
       {"output.nt", "output.dic", "output.net", "output.netb", "output.wpa", "output.xml", "score.txt",
        "recogResult.txt"}},
      {"netType 1 without sylFile",
       "assess",
       "eight four#six",
       "netType = 1\n",
       {"T sec: Texts to phonetic alphabets by exhaustive listing", "\tNo. of text entries = 1, no. of PA entries = 0",
        "T sec: Generated sausage net (nodeNum=9)"},
       {"output.nt", "output.syl", "output.dic", "output.nt", "output.net", "output.netb", "output.wpa", "output.xml",
        "score.txt", "recogResult.txt"}},
      {"netFile together with sylFile",
       "recog",
       "one two three#eight four six",
       "sylFile = SYL\nnetFile = NET\n",
       {"T sec: Read syl \"SYL\" (Size=2)", "T sec: Read net \"NET\" (nodeNum=8)"},
       {"output.nt", "output.dic", "output.net", "output.netb", "output.wpa", "output.xml", "score.txt",
        "recogResult.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir, out;
    // Two syllable paths, one per text, each followed by a tab and a number, in the form the
    // console shows for sylIndex.
    writeFile(dir.file("paths.syl"), "w_ah_n-t_uw-th_r_iy\t0\ney_t-f_ao_r-s_ih_k_s\t1\n");
    // A net of the two paths, from a run without end points.
    if (row.extra.find("NET") != std::string::npos) {
      // This run writes output.net into dir, which is where NET is pointed below.
      ScorerRun made = runScorer({englishParamFile(dir.path(), "recog", "sylFile = " + dir.file("paths.syl") + "\n"),
                                  utterance.wavPath, row.texts, "1", dir.path()});
      ASSERT_EQ(made.status, 0) << made.out;
    }
    std::string extra = replaceAll(replaceAll(row.extra, "SYL", dir.file("paths.syl")), "NET", dir.file("output.net"));
    ScorerRun run =
        runScorer({englishParamFile(dir.path(), row.function, extra), utterance.wavPath, row.texts, "1", out.path()});
    ASSERT_EQ(run.status, 0) << run.out;
    for (std::string line : row.lines) {
      line = replaceAll(replaceAll(line, "SYL", dir.file("paths.syl")), "NET", dir.file("output.net"));
      // Appending "\n" makes each expected line match whole, not as the start of a longer line.
      EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << line << "\n" << beforeReport(run.out);
    }
    EXPECT_EQ(savedFiles(run.out), row.saved);
    // Only the sausage row without a sylFile applies here: its console shows 0 PA entries, and the
    // saved output.syl must be empty.
    if (row.extra == "netType = 1\n") {
      EXPECT_EQ(readFile(out.file("output.syl")), "");
    }
  }
}

TEST(RecogTaskRun, WithoutOutputDirTheReportIsFullAndNoFileIsWritten) {
  REQUIRE_ENGLISH();
  ScratchDir dir;
  Utterance utterance = eightFourSix(dir);
  const auto before = listDir(dir.path());
  // With only four arguments no output folder is given.
  ScorerRun run = runScorer({englishParamFile(dir.path(), "assess"), utterance.wavPath, "eight four six", "1"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(listDir(dir.path()).size(), before.size() + 5);  // param.txt, the rules and the three scoring files
  EXPECT_EQ(run.out.find("Saved"), std::string::npos);
  EXPECT_EQ(reportValue(run.out, kTextLabel), "eight four six");
  EXPECT_NE(reportValue(run.out, kScoreLabel), "");
  // The console ends with "Done!" and a newline, the last 6 characters.
  EXPECT_EQ(run.out.substr(run.out.size() - 6), "Done!\n");
}

namespace {

// Parameters are read from the written file as a run would read them; only the recording and the
// texts are overridden, and the texts go into txtFile directly rather than as a file name.
recogParam englishParam(const ScratchDir& dir, const std::string& function, const Utterance& utterance,
                        const std::string& text) {
  recogParam param;
  recogTaskClass().recogParamRead(englishParamFile(dir.path(), function).c_str(), param);
  param.wavFile = utterance.wavPath;
  param.txtFile = text;
  return param;
}

// Writes the result as label lines: begin and end + 1 each times 100000, the phone name, its
// cumLogLike, and the node name on the first phone of each node. For example, a phone on frames 3
// to 5 gives "300000 600000".
std::string labLines(const mlfClass& result) {
  std::string lines;
  for (const mlfNode& node : result.m_node) {
    for (size_t k = 0; k < node.phone.size(); ++k) {
      const mlfPhone& phone = node.phone[k];
      // The 64-bit product avoids int overflow: frame 30000 times 100000 is 3e9.
      lines += std::to_string(phone.begin * 100000LL) + " " + std::to_string((phone.end + 1) * 100000LL) + " " +
               phone.name + " " + std::to_string(phone.cumLogLike) + (k == 0 ? " " + node.name : "") + "\n";
    }
  }
  return lines;
}

}  // namespace

TEST(RecogTaskRun, LogProbIsTheScoreOfTheReportedCandidateOfADirectSearch) {
  REQUIRE_ENGLISH();
  ScratchDir dir;
  Utterance utterance = eightFourSix(dir);
  recogParam param = englishParam(dir, "recog", utterance, "one two three#eight four six");
  TaskRun run = runTask(param);
  // The same steps by hand, up to the search.
  recogTaskClass task;
  macroClass models;
  dictClass dict;
  textClass text;
  netClass net;
  // Holds the console output of the steps by hand until finish().
  StdoutCapture quiet;
  models.loadMacro(param.macFile.c_str(), 1);
  task.dictRead(param, models, dict, text);
  // Filled through pointers: netPrepare gives the candidate count and arena length, and
  // wave2feature gives the frame count, vector size and first frame.
  int candidateNum = 0, arenaLen = 0, frameNum = 0, vecSize = 0, beginFrame = 0;
  task.netPrepare(param, models, dict, text, net, &candidateNum, &arenaLen);
  int rate = 0, bits = 0, channels = 0;
  std::vector<int> samples = audioRead(utterance.wavPath.c_str(), rate, bits, channels);
  mlfClass prepared;
  task.wavePreprocess(samples, rate, bits, channels, param, prepared);
  std::vector<float> features = task.wave2feature(param, samples.data(), static_cast<int>(samples.size()), 16000, 16,
                                                  320, 160, &frameNum, &vecSize, &beginFrame);
  // The search is sized by the arena length from netPrepare and by the number of models.
  viterbiClass search(arenaLen, models.m_modelNum);
  // n is the number of candidates the search kept; findBestCandidate picks among those, and a
  // negative index means none was found.
  int n = search.viterbiSearch(net, dict.m_pronDict, features.data(), vecSize, frameNum, candidateNum, models,
                               static_cast<float>(param.probTh), param.useDescCandidateNum);
  int best = findBestCandidate(search.m_candidate, n, net, dict.m_pronDict, models);
  quiet.finish();
  ASSERT_GE(best, 0);
  // An exact float comparison: the same steps on the same input must give the very same score.
  EXPECT_EQ(run.result.m_logProb, search.m_candidate[best]->score);
  EXPECT_EQ(run.result.m_text, std::vector<std::string>{"eight four six"});
}

TEST(RecogTaskRun, ALabelFileGivesTheNodesAndTheSearchTheTextAndLogProb) {
  REQUIRE_ENGLISH();
  ScratchDir dir;
  Utterance utterance = eightFourSix(dir);
  recogParam param = englishParam(dir, "assess", utterance, "eight four six");
  param.useEpd = 0;
  // The first run's nodes become a label file, and the second run reads its nodes from that file.
  TaskRun first = runTask(param);
  writeFile(dir.file("nodes.lab"), labLines(first.result));
  param.inputLabFile = dir.file("nodes.lab");
  TaskRun second = runTask(param);
  // The sizes are compared first so that the loop never indexes past the end of the second result.
  ASSERT_EQ(second.result.m_node.size(), first.result.m_node.size());
  for (size_t i = 0; i < first.result.m_node.size(); ++i) {
    const mlfNode &a = first.result.m_node[i], &b = second.result.m_node[i];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.text, a.text);
    EXPECT_EQ(std::make_pair(b.begin, b.end), std::make_pair(a.begin, a.end));
    ASSERT_EQ(b.phone.size(), a.phone.size());
    for (size_t k = 0; k < a.phone.size(); ++k) {
      EXPECT_EQ(std::make_pair(b.phone[k].begin, b.phone[k].end), std::make_pair(a.phone[k].begin, a.phone[k].end));
    }
  }
  EXPECT_EQ(second.result.m_logProb, first.result.m_logProb);
  EXPECT_EQ(second.result.m_text, first.result.m_text);
}
