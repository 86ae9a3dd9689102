// The path a run reports and how it is graded, on the example set examples/words: the search
// never reports a dead candidate as found, and a label file's path is graded as the path.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "likelihood.h"
#include "mediaTools.h"
#include "recogRun.h"
#include "recogTask.h"

using namespace testsupport;

namespace {

const std::string kWords = "examples/words/";

// The set's parameter file with the beam these runs were found at and the given changes; read
// and run in the project's root, where the file names its files.
recogParam wordsParam(const std::string& file, const std::function<void(recogParam&)>& change) {
  recogParam param;
  recogTaskClass().recogParamRead((kWords + file).c_str(), param);
  param.probTh = 300;
  change(param);
  return param;
}

std::vector<std::string> nodeNames(const mlfClass& result) {
  std::vector<std::string> names;
  for (const mlfNode& node : result.m_node) names.push_back(node.name);
  return names;
}

bool markedComplete(const mlfClass& result) { return result.m_discountOccurrence.at(0) == 0; }

// espeak-ng's word alone, without padding or noise.
std::string bareWord(const ScratchDir& dir, const std::string& word) {
  UtteranceSpec spec;
  spec.words = {word};
  spec.lead = spec.tail = spec.noise = 0;
  return buildUtterance(spec, dir.file(word + ".wav")).wavPath;
}

std::string paddedWord(const ScratchDir& dir, const std::string& word) {
  UtteranceSpec spec;
  spec.words = {word};
  return buildUtterance(spec, dir.file(word + "_padded.wav")).wavPath;
}

// Each row was reported with the dead score -1e10 and marked complete before the search passed
// over dead candidates. The live path found instead holds every word, but at these narrow beams,
// on clipped speech and on a word outside the texts it has not reached the last state of the
// trailing sil: incomplete.
TEST(ReportedPath, ADeadCandidateIsNeverReported) {
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  InProjectRoot root;
  const std::string loud = dir.file("loud.wav");
  runOrThrow({"sox", "-D", kWords + "read_eight_two.wav", loud, "vol", "8"});
  struct Row {
    std::string name;
    recogParam param;
    bool complete;
    std::string text;
  };
  std::vector<Row> rows;
  for (int probTh : {0, 1, 2, 3}) {
    rows.push_back({"probTh " + std::to_string(probTh),
                    wordsParam("assess.txt", [&](recogParam& p) { p.probTh = probTh; }), false, "read eight two"});
  }
  rows.push_back({"loud speech", wordsParam("assess.txt", [&](recogParam& p) { p.wavFile = loud; }), false,
                  "read eight two"});
  rows.push_back({"a one-word text against another word", wordsParam("assess.txt", [&](recogParam& p) {
                    p.wavFile = bareWord(dir, "eight");
                    p.txtFile = "two";
                  }),
                  false, "two"});
  rows.push_back({"a recognition of a word outside the texts", wordsParam("recog.txt", [&](recogParam& p) {
                    p.wavFile = paddedWord(dir, "hello");
                    p.useEpd = 1;
                  }),
                  false, "two seven one eight"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const mlfClass result = runTask(row.param).result;
    EXPECT_GT(result.m_logProb, LOG_ZERO);
    EXPECT_EQ(markedComplete(result), row.complete);
    EXPECT_EQ(result.m_text, std::vector<std::string>{row.text});
  }
}

// The nodes and phones are those of the reported path: the last phone's cumulative log
// likelihood is the reported log probability. Over the set's recordings with their own text, the
// assessed text and recognition among the texts, at both beams; with the paths of "read one" on
// "red one" the reported candidate is not the first of the list.
TEST(ReportedPath, TheLastPhoneEndsOnTheReportedLogProbability) {
  ScratchDir dir;
  InProjectRoot root;
  struct Row {
    std::string name;
    recogParam param;
  };
  std::vector<Row> rows;
  for (const std::string& file : listDir(kWords)) {
    if (!file.ends_with(".wav")) continue;
    const std::string wav = kWords + file;
    const std::string spans = wav.substr(0, wav.size() - 4) + ".txt";
    for (int probTh : {300, 1000}) {
      const std::string beam = " at probTh " + std::to_string(probTh);
      if (std::filesystem::exists(spans)) {
        // red_one.wav says the pronunciation red of "read".
        std::string words;
        for (const WordSpan& span : readWordSpans(spans)) {
          words += (words.empty() ? "" : " ") + (span.word == "red" ? std::string("read") : span.word);
        }
        rows.push_back({file + " as its own text" + beam, wordsParam("assess.txt", [&](recogParam& p) {
                          p.wavFile = wav;
                          p.txtFile = words;
                          p.probTh = probTh;
                        })});
      }
      rows.push_back({file + " as the assessed text" + beam, wordsParam("assess.txt", [&](recogParam& p) {
                        p.wavFile = wav;
                        p.probTh = probTh;
                      })});
      rows.push_back({file + " recognised" + beam, wordsParam("recog.txt", [&](recogParam& p) {
                        p.wavFile = wav;
                        p.probTh = probTh;
                      })});
    }
  }
  for (const std::string& outputDir : {std::string(), dir.path()}) {
    rows.push_back({"red_one.wav with paths.syl2" + std::string(outputDir.empty() ? "" : " re-aligned"),
                    wordsParam("assess.txt", [&](recogParam& p) {
                      p.wavFile = kWords + "red_one.wav";
                      p.txtFile = "read one";
                      p.sylFile = kWords + "paths.syl2";
                      p.outputDir = outputDir;
                      p.probTh = 1000;
                    })});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const mlfClass result = runTask(row.param).result;
    ASSERT_FALSE(result.m_node.empty());
    ASSERT_FALSE(result.m_node.back().phone.empty());
    EXPECT_EQ(result.m_node.back().phone.back().cumLogLike, result.m_logProb);
  }
}

// Whole 10 ms frames of a time in seconds, in the label file's 100 ns units.
std::string labTime(double seconds) { return std::to_string(std::llround(seconds * 100) * 100000); }

TEST(ReportedPath, ALabelFilesPathIsGradedAsThePath) {
  ScratchDir dir;
  InProjectRoot root;
  auto assess = [&](const std::string& wav, const std::string& text, const std::string& labFile) {
    return runTask(wordsParam("assess.txt", [&](recogParam& p) {
             p.wavFile = wav;
             p.txtFile = text;
             p.useEpd = 0;
             p.inputLabFile = labFile;
           }))
        .result;
  };
  // The search alone stops after "seven" on this recording.
  const std::string twoSevenOneEight = kWords + "two_seven_one_eight.wav";
  const mlfClass searched = assess(twoSevenOneEight, "two seven one eight", "");
  ASSERT_FALSE(markedComplete(searched));

  // Its nine true phones: the true word spans, sp between them and sil around them.
  const std::vector<WordSpan> spans = readWordSpans(kWords + "two_seven_one_eight.txt");
  std::string lines = "0 " + labTime(spans.front().begin) + " sil -1 sil\n";
  for (size_t i = 0; i < spans.size(); ++i) {
    if (i > 0) lines += labTime(spans[i - 1].end) + " " + labTime(spans[i].begin) + " sp -1 sp\n";
    lines += labTime(spans[i].begin) + " " + labTime(spans[i].end) + " " + spans[i].word + "+sil -1 " +
             spans[i].word + "\n";
  }
  lines += labTime(spans.back().end) + " " + std::to_string((searched.m_node.back().end + 1) * 100000LL) +
           " sil -1 sil\n";
  writeFile(dir.file("full.lab"), lines);
  writeFile(dir.file("one.lab"), "6600000 10500000 reed+sil -1 reed\n");

  struct Row {
    const char* name;
    std::string wav, text, labFile;
    std::vector<std::string> nodes;
    int identified, actual;
    float score;
  } rows[] = {
      {"the full label", twoSevenOneEight, "two seven one eight", dir.file("full.lab"),
       {"sil", "two", "sp", "seven", "sp", "one", "sp", "eight", "sil"}, 4, 4, 100},
      // One word of three: the identified share 1/3; the fifth discount, of ratio 1, counts 2.
      {"a one-word label", kWords + "read_eight_two.wav", "read eight two", dir.file("one.lab"), {"reed"}, 1, 3, 100.0f / 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const mlfClass labelled = assess(row.wav, row.text, row.labFile);
    EXPECT_EQ(nodeNames(labelled), row.nodes);
    EXPECT_EQ(labelled.m_identifiedSylNum, row.identified);
    EXPECT_EQ(labelled.m_actualSylNum, row.actual);
    EXPECT_TRUE(markedComplete(labelled));
    EXPECT_EQ(labelled.m_discountOccurrence.at(4), std::abs(row.actual - row.identified));
    EXPECT_NEAR(labelled.m_overallScore, row.score, 1e-3);
    // The search still gives the text and the log probability.
    const mlfClass plain = assess(row.wav, row.text, "");
    EXPECT_EQ(labelled.m_text, plain.m_text);
    EXPECT_EQ(labelled.m_logProb, plain.m_logProb);
  }
}

// The net of a skippable trailing sil lists the last word's link to that sil before its link to the
// end. A path that holds every word whole and skips the sil was called incomplete (score 90).
TEST(ReportedPath, ANodeEndsTheNetWhereverItsLinkToTheEndStands) {
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  InProjectRoot root;
  const std::string cut = dir.file("cut.wav");
  runOrThrow({"sox", kWords + "read_eight_two.wav", cut, "trim", "0", "2.06"});
  const mlfClass result = runTask(wordsParam("assess.txt", [&](recogParam& p) {
                            p.wavFile = cut;
                            p.addLink4skippableTrailingSil = 1;
                          })).result;
  EXPECT_EQ(result.m_path, "reed-sp-eight-sp-two");
  EXPECT_TRUE(markedComplete(result));
  EXPECT_EQ(result.m_overallScore, 100);
}

// espeak-ng's "one two three four" cut inside "four": the best candidate that ends the net is in
// the first phone of "four", or in its last phone, r+sil, short of that phone's last state (ex.wav
// at 1.25 s: it entered the first state on the last frame). Its path is reported, but as
// incomplete; the cuts in r+sil were called complete.
TEST(ReportedPath, APathThatStoppedInsideItsLastWordIsIncomplete) {
  REQUIRE_ENGLISH();
  ScratchDir dir;
  InProjectRoot root;
  const std::string english = englishDataDir();
  writeFile(dir.file("english.txt"),
            "function = assess\nlanguage = english\nmacFile = " + english + "/english-biphones.mac\nwpaFile = " +
                english + "/english.wpa\nfeatureConfigFile = " + english + "/mfcc_0_d_z.cfg\n" + "tnmFile = " +
                kWords + "words.tnm\nqiYinFile = " + kWords + "qiYin.txt\nphoneRank2scoreParamFile = " + kWords +
                "phoneRank2score.txt\nscoreDiscountParamFile = " + kWords +
                "scoreDiscount.txt\ntxtFile = one two three four\nmaxCandidateNum = 1000\nprobTh = 300\n"
                "comparisonMode = 1\nuseEpd = 1\n");
  struct Row {
    std::string recording;
    double seconds;
    bool complete;
    std::vector<std::string> lastPhones;  // of the last node
  } rows[] = {{"ex16", 1.2, false, {"f+ao"}},
              {"ex16", 1.3, false, {"f+ao", "ao+r", "r+sil"}},
              {"ex16", 1.35, true, {"f+ao", "ao+r", "r+sil"}},
              {"ex", 1.25, false, {"f+ao", "ao+r", "r+sil"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.recording + " " + std::to_string(row.seconds));
    const std::string wav = dir.file(row.recording + "_" + std::to_string(row.seconds) + ".wav");
    runOrThrow({"sox", "-R", "examples/" + row.recording + ".wav", wav, "trim", "0", std::to_string(row.seconds)});
    recogParam param;
    recogTaskClass().recogParamRead(dir.file("english.txt").c_str(), param);
    param.wavFile = wav;
    const mlfClass result = runTask(param).result;
    ASSERT_FALSE(result.m_node.empty());
    const mlfNode& last = result.m_node.back();
    EXPECT_EQ(last.name, "f_ao_r");
    std::vector<std::string> phones;
    for (const mlfPhone& phone : last.phone) phones.push_back(phone.name);
    EXPECT_EQ(phones, row.lastPhones);
    EXPECT_EQ(markedComplete(result), row.complete);
  }
}

}  // namespace
