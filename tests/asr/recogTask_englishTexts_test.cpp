// The recommended English parameter files on texts as users paste them: a passage with its
// sentence punctuation and pause marks, as one argument or a file of one sentence per line, is
// run as its bare words, the apostrophes of "don't" and "i'd" kept.
#include <gtest/gtest.h>

#include "mediaTools.h"
#include "recogRun.h"

using namespace testsupport;

namespace {

const char kSentenceFile[] = "examples/speechScorer/englishSentence.txt";
const char kRecognitionFile[] = "examples/speechScorer/englishRecognition.txt";

// As espeak-ng reads it, and as a transcript gives it: brackets, quotes and a pause mark.
const std::vector<std::string> kSpoken = {
    "The old man climbed the stairs, slowly, to light the lamp.",
    "Children were playing in the street, it was late; their mother called: \"Come home!\"",
    "Don't you hear me?",
    "I'd like a cup of tea and some bread.",
    "We walked home together.",
};
const std::vector<std::string> kWritten = {
    "The old man climbed the stairs, slowly, to light the lamp.",
    "Children were playing [quietly] in the street (it was late); their mother called: \"Come home!\"",
    "Don't you hear me?",
    "I'd like a cup of tea + and some bread.",
    "We walked home together.",
};
const std::vector<std::string> kBare = {
    "the old man climbed the stairs slowly to light the lamp",
    "children were playing quietly in the street it was late their mother called come home",
    "don't you hear me",
    "i'd like a cup of tea and some bread",
    "we walked home together",
};

std::string joined(const std::vector<std::string>& texts, const std::string& separator) {
  std::string all;
  for (const std::string& t : texts) all += (all.empty() ? "" : separator) + t;
  return all;
}

// Each sentence with the next: texts with a full stop inside.
std::vector<std::string> pairs(const std::vector<std::string>& sentences) {
  std::vector<std::string> two;
  for (size_t i = 0; i + 1 < sentences.size(); ++i) two.push_back(sentences[i] + " " + sentences[i + 1]);
  return two;
}

std::string spokenRecording(const ScratchDir& dir, const std::string& name, const std::string& text) {
  const std::string raw = dir.file("raw.wav"), wav = dir.file(name + ".wav");
  runOrThrow({"espeak-ng", "-w", raw, text});
  runOrThrow({"sox", "-R", raw, "-r", "16000", wav});
  return wav;
}

// What must not differ between a text with its punctuation and the bare one.
struct Outcome {
  int status = -1;
  std::string normalized, score, logProb, complete, recogResult;
};

Outcome run(const char* paramFile, const std::string& wav, const std::string& texts) {
  ScratchDir out;
  const ScorerRun r = runScorer({paramFile, wav, texts, "", out.path()});
  Outcome o;
  o.status = r.status;
  if (r.status != 0) {
    ADD_FAILURE() << texts << "\n" << r.out;
    return o;
  }
  o.normalized = readFile(out.file("output.nt"));
  o.score = reportValue(r.out, kScoreLabel);
  o.logProb = reportValue(r.out, kLogProbLabel);
  o.complete =
      runProcess({"xmllint", "--xpath", "string(//discountFactor/occurrence[1])", out.file("output.xml")}).out;
  if (std::string(paramFile) == kRecognitionFile) {
    // Text= repeats the text as given; the index and the score must agree.
    const std::string result = readFile(out.file("recogResult.txt"));
    o.recogResult = result.substr(0, result.find("\r\nText=")) + result.substr(result.find("\r\nScore="));
  }
  return o;
}

void expectSameOutcome(const Outcome& given, const Outcome& bare, const std::string& what) {
  EXPECT_EQ(given.normalized, bare.normalized) << what;
  EXPECT_EQ(given.score, bare.score) << what;
  EXPECT_EQ(given.logProb, bare.logProb) << what;
  EXPECT_EQ(given.complete, bare.complete) << what;
  EXPECT_EQ(given.recogResult, bare.recogResult) << what;
}

}  // namespace

TEST(EnglishTexts, APassageWithItsPunctuationIsAssessedAsItsWords) {
  REQUIRE_ENGLISH();
  REQUIRE_TOOL("xmllint");
  InProjectRoot root;
  ScratchDir dir;
  const std::string wav = spokenRecording(dir, "passage", joined(kSpoken, " "));
  writeFile(dir.file("sentences.txt"), joined(kWritten, "\n") + "\n");

  const Outcome bare = run(kSentenceFile, wav, joined(kBare, " "));
  ASSERT_EQ(bare.status, 0);
  EXPECT_EQ(bare.normalized, joined(kBare, " ") + "\r\n");
  EXPECT_EQ(bare.complete, "0\n") << "the path must reach the end for the scores to mean the same";
  expectSameOutcome(run(kSentenceFile, wav, joined(kWritten, " ")), bare, "one argument");
  expectSameOutcome(run(kSentenceFile, wav, dir.file("sentences.txt")), bare, "one sentence per line");
}

TEST(EnglishTexts, TextsWithTheirPunctuationAreRecognisedAsTheirWords) {
  REQUIRE_ENGLISH();
  REQUIRE_TOOL("xmllint");
  InProjectRoot root;
  ScratchDir dir;
  const std::string wav = spokenRecording(dir, "tea", pairs(kSpoken)[2]);
  writeFile(dir.file("texts.txt"), joined(pairs(kWritten), "\n") + "\n");

  const Outcome bare = run(kRecognitionFile, wav, joined(pairs(kBare), "#"));
  ASSERT_EQ(bare.status, 0);
  EXPECT_EQ(bare.normalized, joined(pairs(kBare), "\r\n") + "\r\n");
  EXPECT_EQ(bare.recogResult.substr(0, bare.recogResult.find("\r\n")), "Text index=2");
  expectSameOutcome(run(kRecognitionFile, wav, joined(pairs(kWritten), "#")), bare, "joined by #");
  expectSameOutcome(run(kRecognitionFile, wav, dir.file("texts.txt")), bare, "one text per line");
}
