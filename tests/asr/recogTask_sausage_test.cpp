// Recognition among several texts with sausage nets (netType 1): the text the path spells out,
// the comparison modes that apply, the net files such a run writes, and one text as it was.
#include <gtest/gtest.h>

#include <functional>

#include "fatalMessage.h"
#include "mediaTools.h"
#include "recogRun.h"
#include "recogTask.h"

using namespace testsupport;

namespace {

const std::string kWords = "examples/words/";
using Texts = std::vector<std::string>;

// The set's recognition file with a sausage net and the given changes; read and run in the
// project's root, where the file names its files.
recogParam wordsSausage(const std::function<void(recogParam&)>& change) {
  recogParam param;
  recogTaskClass().recogParamRead((kWords + "recog.txt").c_str(), param);
  param.netType = 1;
  change(param);
  return param;
}

bool markedComplete(const mlfClass& result) { return result.m_discountOccurrence.at(0) == 0; }

// The texts of digits.txt that a recording's words spell out (mode 1) or occur in (mode 2).
struct WordsRow {
  std::string recording;
  int mode;
  Texts texts;
};

}  // namespace

TEST(SausageRecognition, EachRecordingOfTheWordsSetGetsItsTextAsTheTreeNetDoes) {
  InProjectRoot root;
  const WordsRow rows[] = {
      {"three_one_four", 1, {"three one four"}},
      {"three_one_four", 2, {"three one four", "three one four one"}},
      {"two_seven_one_eight", 1, {"two seven one eight"}},
      {"two_seven_one_eight", 2, {"two seven one eight"}},
      {"nine_five_zero_six", 1, {"nine five zero six"}},
      {"nine_five_zero_six", 2, {"nine five zero six"}},
  };
  for (const WordsRow& row : rows) {
    SCOPED_TRACE(row.recording + " mode " + std::to_string(row.mode));
    auto setting = [&](int netType) {
      return wordsSausage([&](recogParam& p) {
        p.wavFile = kWords + row.recording + ".wav";
        p.comparisonMode = row.mode;
        p.netType = netType;
      });
    };
    const TaskRun sausage = runTask(setting(1));
    EXPECT_NE(sausage.out.find("Generated sausage net"), std::string::npos);
    EXPECT_TRUE(markedComplete(sausage.result));
    EXPECT_EQ(sausage.result.m_text, row.texts);
    const mlfClass tree = runTask(setting(0)).result;
    EXPECT_EQ(sausage.result.m_textIndex, tree.m_textIndex);
    EXPECT_EQ(sausage.result.m_path, tree.m_path);
  }
}

TEST(SausageRecognition, ModesWithoutAColumnMatchAreRefusedBeforeTheSearch) {
  InProjectRoot root;
  for (int mode : {0, 3}) {
    SCOPED_TRACE(mode);
    fatalOutcome outcome = fatalOutcomeOf([&] { runTask(wordsSausage([&](recogParam& p) { p.comparisonMode = mode; })); });
    EXPECT_EQ(withLineNumbersMasked(outcome.message),
              "Error: comparisonMode = " + std::to_string(mode) +
                  " does not apply to netType = 1 with 8 texts: a sausage net has no filler loops and no path list; "
                  "use comparisonMode 1 or 2 (line # in lib\\text)");
    EXPECT_EQ(outcome.out.find("Viterbi search"), std::string::npos);
  }
  // One text keeps its sausage net whatever the mode.
  for (int mode : {0, 3}) {
    const mlfClass result = runTask(wordsSausage([&](recogParam& p) {
                              p.comparisonMode = mode;
                              p.txtFile = "three one four";
                            })).result;
    EXPECT_EQ(result.m_text, Texts{"three one four"}) << mode;
  }
}

// The sausages are built from the normalised texts: the full stop that the text rules strip
// once ended the run with "Found no pronunciation entry for four.".
TEST(SausageRecognition, TheNetIsBuiltFromTheNormalisedTexts) {
  InProjectRoot root;
  const TaskRun run = runTask(wordsSausage([&](recogParam& p) {
    p.txtFile = "three one four.#two seven one eight#nine five zero six";
  }));
  EXPECT_TRUE(markedComplete(run.result));
  EXPECT_EQ(run.result.m_text, Texts{"three one four."});
}

// Texts of which the text rules leave nothing give no net to search: they are named before the
// search, not met there as "more than one starting nodes".
TEST(SausageRecognition, TextsThatNormaliseToNothingAreNamedBeforeTheSearch) {
  InProjectRoot root;
  for (const char* texts : {"!!!#???", "!!!", "  #."}) {
    SCOPED_TRACE(texts);
    const fatalOutcome outcome = fatalOutcomeOf([&] { runTask(wordsSausage([&](recogParam& p) { p.txtFile = texts; })); });
    EXPECT_EQ(withLineNumbersMasked(outcome.message),
              std::string("Error: The texts \"") + texts +
                  "\" are all empty after text normalization: the sausage net would hold no word (line # of file "
                  "lib\\text)");
    EXPECT_EQ(outcome.out.find("Viterbi search"), std::string::npos);
  }
}

// The net a run writes, read back as its net file, gives the same results and the same net.
TEST(SausageRecognition, TheWrittenNetReadsBackToTheSameResult) {
  InProjectRoot root;
  ScratchDir first;
  const recogParam written = wordsSausage([&](recogParam& p) {
    p.wavFile = kWords + "two_seven_one_eight.wav";
    p.outputDir = first.path();
  });
  ASSERT_EQ(runTask(written).result.m_text, Texts{"two seven one eight"});
  // A netb keeps no words, so the output.net of a run that read one differs.
  const struct {
    const char* netFile;
    std::vector<const char*> sameFiles;
  } rows[] = {
      {"output.net", {"recogResult.txt", "output.xml", "score.txt", "output.net", "output.netb"}},
      {"output.netb", {"recogResult.txt", "output.xml", "score.txt", "output.netb"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.netFile);
    ScratchDir again;
    recogParam param = written;
    param.netFile = first.file(row.netFile);
    param.outputDir = again.path();
    const TaskRun run = runTask(param);
    EXPECT_NE(run.out.find("Read net"), std::string::npos);
    for (const char* name : row.sameFiles) EXPECT_EQ(readFile(again.file(name)), readFile(first.file(name))) << name;
  }
}

// The net of one text, as the run wrote it before sausage nets took several texts.
TEST(SausageRecognition, OneTextGivesTheNetItAlwaysGave) {
  InProjectRoot root;
  for (int padded : {0, 1}) {
    SCOPED_TRACE(padded);
    ScratchDir out;
    runTask(wordsSausage([&](recogParam& p) {
      p.wavFile = kWords + "read_eight_two.wav";
      p.txtFile = "read eight two";
      p.usePaddedSoftSil = padded;
      p.outputDir = out.path();
    }));
    const std::string golden = projectRoot() + "/tests/asr/golden/sausage_read_eight_two_padded" +
                               std::to_string(padded) + ".net";
    EXPECT_EQ(readFile(out.file("output.net")), readFile(golden));
  }
}

// espeak-ng's readings of sentences, recognised among them with the guide's long-sentence
// settings on the shared English set. The search keeps 4 candidates per successor of the
// shared leading sil here (the first words' pronunciations of all texts): sentences of more
// than about a dozen words lose their path at that width.
TEST(SausageRecognition, EnglishSentencesAreRecognisedAmongEachOther) {
  REQUIRE_ENGLISH();
  REQUIRE_TOOL("xmllint");
  ScratchDir dir;
  const Texts sentences = {
      "the quick brown fox jumps over the lazy dog",          "then the north wind blew as hard as he could",
      "she had your dark suit in greasy wash water all year", "it is easy to tell the depth of a well",
      "the rainbow is a division of white light",
  };
  std::string texts;
  for (const std::string& s : sentences) texts += s + "\n";
  writeFile(dir.file("texts.txt"), texts);
  const std::string param =
      englishParamFile(dir.path(), "recog", "netType = 1\nuseDescCandidateNum = 0\nuseEpd = 0\n");
  for (size_t i = 0; i < sentences.size(); ++i) {
    SCOPED_TRACE(sentences[i]);
    const std::string raw = dir.file("raw.wav"), wav = dir.file("s" + std::to_string(i) + ".wav");
    runOrThrow({"espeak-ng", "-w", raw, sentences[i]});
    runOrThrow({"sox", "-R", raw, "-r", "16000", wav});
    ScratchDir out;
    ScorerRun run = runScorer({param, wav, dir.file("texts.txt"), "", out.path()});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(reportValue(run.out, kTextLabel), sentences[i]);
    const std::string result = readFile(out.file("recogResult.txt"));
    EXPECT_EQ(result.substr(0, result.find("\r\nScore=")),
              "Text index=" + std::to_string(i) + "\r\nText=" + sentences[i]);
    const ProcessResult complete =
        runProcess({"xmllint", "--xpath", "string(//discountFactor/occurrence[1])", out.file("output.xml")});
    EXPECT_EQ(complete.out, "0\n");
  }
}
