// Whole runs on the shared English model set with espeak-ng speech of known word spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "fatalError.h"
#include "recogRun.h"
#include "recogTask.h"

using namespace testsupport;

namespace {

// Utterances are cached in the scratch area: each test runs in a process of its own.
Utterance cachedUtterance(const std::string& name, const UtteranceSpec& spec) {
  ScratchDir work;
  const std::filesystem::path cache = std::filesystem::path(work.path()).parent_path() / "english-utterances";
  std::filesystem::create_directories(cache);
  const std::string wav = (cache / (name + ".wav")).string();
  const std::string spans = (cache / (name + ".txt")).string();
  if (!std::filesystem::exists(wav) || !std::filesystem::exists(spans)) {
    Utterance made = buildUtterance(spec, work.file(name + ".wav"));
    // Renamed into place, so that a parallel test never reads half a file.
    std::filesystem::rename(made.spanPath, spans);
    std::filesystem::rename(made.wavPath, wav);
  }
  return {wav, spans, readWordSpans(spans)};
}

UtteranceSpec spoken(const std::string& text, std::vector<double> gaps, int seed, double lead) {
  UtteranceSpec spec;
  std::istringstream words(text);
  for (std::string w; words >> w;) spec.words.push_back(w);
  spec.gaps = std::move(gaps);
  spec.lead = lead;
  spec.tail = lead;
  spec.seed = seed;
  return spec;
}

// The cache name of a recording: its words joined by '_'.
std::string spokenName(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

const char kDigits[] = "three one four one five nine two six";
const char kSentence[] = "she had your dark suit in greasy wash water all year";

Utterance assessUtterance(const std::string& which) {
  if (which == "digits") {
    return cachedUtterance("digits", spoken(kDigits, {0.15, 0.3, 0.5, 0.2, 0.4, 0.25, 0.15}, 1, 0.6));
  }
  return cachedUtterance("sentence", spoken(kSentence, {0.2, 0.15, 0.3, 0.5, 0.2, 0.25, 0.15, 0.4, 0.2, 0.3}, 2, 0.6));
}

// praat's pitch in semitones (0: none) at the times, by "To Pitch (ac)" over 75 to 600 Hz.
std::vector<float> praatPitchAt(const std::string& wav, const std::vector<double>& seconds, const std::string& dir) {
  std::ostringstream lines;
  lines.precision(17);
  for (double t : seconds) lines << t << "\n";
  writeFile(dir + "/times.txt", lines.str());
  ProcessResult r =
      runProcess({"praat", "--run", projectRoot() + "/tests/asr/wordPitch.praat", wav, dir + "/times.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<float> pitch;
  std::istringstream out(r.out);
  for (std::string line; std::getline(out, line);) {
    if (!line.empty()) pitch.push_back(std::stof(line));
  }
  EXPECT_EQ(pitch.size(), seconds.size());
  return pitch;
}

const std::vector<std::string> kRecogTexts = {
    "one two three",        "one two three four", "five six seven", "five six eight", "four zero one two",
    "four zero six two",    "three three seven one five", "eight four six", "two nine five seven",
    "seven eight zero",
};

}  // namespace

// An assessed utterance: each word aligned within 120 ms of its true span, 60 ms at the median.
class EnglishAssess : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(EnglishAssess, ScoredNodesCarryTheWordsAtTheirSpans) {
  REQUIRE_ENGLISH();
  REQUIRE_TOOL("xmllint");
  const auto& [which, useEpd] = GetParam();
  Utterance utterance = assessUtterance(which);
  ScratchDir dir;
  const std::string text = which == "digits" ? kDigits : kSentence;
  std::string param = englishParamFile(dir.path(), "assess");
  ScorerRun run = runScorer({param, utterance.wavPath, text, std::to_string(useEpd), dir.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(reportValue(run.out, kTextLabel), text);
  std::vector<double> errors = boundaryErrors(xmlNodes(dir.file("output.xml")), utterance.spans);
  ASSERT_FALSE(errors.empty());
  EXPECT_LE(*std::max_element(errors.begin(), errors.end()), 0.12);
  EXPECT_LE(median(errors), 0.06);
}

INSTANTIATE_TEST_SUITE_P(Rows, EnglishAssess,
                         ::testing::Combine(::testing::Values("digits", "sentence"), ::testing::Values(0, 1)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_useEpd" + std::to_string(std::get<1>(info.param));
                         });

// The utterance score rebuilt from the result: the duration-weighted node score, the applied
// discounts and the share of the text's words that the path holds.
double rebuiltScore(const mlfClass& result) {
  double weighted = 0, frames = 0;
  for (const mlfNode& node : result.m_node) {
    if (!isScoredNode(node)) continue;
    weighted += node.timberScore * (node.end - node.begin + 1);
    frames += node.end - node.begin + 1;
  }
  double score = frames > 0 ? weighted / frames : 0;
  for (int i = 0; i < DISCOUNT_TYPE_NUM; ++i) {
    if (i == 4) continue;  // the syllable count difference is listed, never applied
    score *= std::pow(result.m_discountRatio[static_cast<size_t>(i)], result.m_discountOccurrence[static_cast<size_t>(i)]);
  }
  return score * result.m_identifiedSylNum / result.m_actualSylNum;
}

// The sentence assessed with the default padding, whose sp between the words is no syllable:
// against its own text, against an unrelated text of as many words, and against its own text
// with one more word that the addenda pronounce as silence, so that the path misses it.
TEST(EnglishAssessScore, PaddedPathCountsItsWordsOnly) {
  REQUIRE_ENGLISH();
  Utterance utterance = assessUtterance("sentence");
  ScratchDir dir;
  writeFile(dir.file("addenda.wpa"), "uh\tsil\n");
  recogParam base;
  recogTaskClass().recogParamRead(englishParamFile(dir.path(), "assess").c_str(), base);
  ASSERT_EQ(base.usePaddedHardSp, 1);
  base.wavFile = utterance.wavPath;
  base.wpaAddendaFile = dir.file("addenda.wpa");
  struct Row {
    const char* label;
    std::string text;
    int identified, actual;
    float score = 0;
  } rows[] = {
      {"own text", kSentence, 11, 11},
      {"unrelated text", "it is easy to tell the depth of a well today", 11, 11},
      {"a silent word", std::string(kSentence) + " uh", 11, 12},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.label);
    recogParam param = base;
    param.txtFile = row.text;
    const mlfClass result = runTask(param).result;
    EXPECT_EQ(result.m_identifiedSylNum, row.identified);
    EXPECT_EQ(result.m_actualSylNum, row.actual);
    row.score = result.m_overallScore;
    EXPECT_GE(row.score, 0);
    EXPECT_LE(row.score, 100);
    EXPECT_NEAR(row.score, rebuiltScore(result), 1e-3);
  }
  EXPECT_GT(rows[0].score, rows[1].score);
}

// Ten digit strings, two pairs of them one word apart and one a prefix of another.
struct RecogRow {
  std::string name;
  std::vector<std::string> texts;  // the recognisable texts, one net
  int index;                       // the spoken text
  int useEpd;
  double lead;                     // seconds of silence at both ends
  bool recognised;                 // false: a text that does not begin like the spoken one is reported
};

// The same digit strings with two texts that begin with "nine".
std::vector<std::string> nineTexts() {
  std::vector<std::string> texts = kRecogTexts;
  texts[4] = "nine zero one two";
  texts[5] = "nine zero four two";
  return texts;
}

std::vector<RecogRow> recogRows() {
  std::vector<RecogRow> rows;
  for (int index = 0; index < 10; ++index) {
    for (int useEpd : {0, 1}) {
      rows.push_back({"text" + std::to_string(index) + "_useEpd" + std::to_string(useEpd), kRecogTexts, index, useEpd,
                      0.3, true});
    }
  }
  // speechScorer keeps 4 candidates per frame for each successor of the busiest net node (20 in
  // keyword mode), at least 100 when that comes to less than 20. A recognition net of a few short
  // texts thus gets a narrow beam: on the shared English set, ten digit strings with half a second
  // of leading silence and no end-point detection lose a text beginning with "nine" for some noise.
  rows.push_back({"nineLostInTheNarrowBeam_useEpd0", nineTexts(), 5, 0, 0.5, false});
  // With the end points the same recording is recognised.
  rows.push_back({"nineKeptWithEndPoints_useEpd1", nineTexts(), 5, 1, 0.5, true});
  return rows;
}

// Test lists show the row's name instead of its bytes.
void PrintTo(const RecogRow& row, std::ostream* os) { *os << row.name; }

class EnglishRecog : public ::testing::TestWithParam<RecogRow> {};

TEST_P(EnglishRecog, ReportsExactlyTheSpokenText) {
  REQUIRE_ENGLISH();
  const RecogRow& row = GetParam();
  const std::string& text = row.texts[static_cast<size_t>(row.index)];
  // The search keeps 4 times the net's largest successor count of candidates per frame (fewer
  // after frame 60), 32 or less for these texts. Texts that begin with "nine" lose that branch
  // during a leading silence of half a second with useEpd 0, so the other rows' texts begin with
  // other words and their silences are short.
  Utterance utterance =
      cachedUtterance("recog_" + spokenName(text) + "_lead" + std::to_string(std::lround(row.lead * 100)),
                      spoken(text, {0.05}, 10 + row.index, row.lead));
  ScratchDir dir;
  std::string texts;
  for (const std::string& t : row.texts) texts += t + "\n";
  writeFile(dir.file("texts.txt"), texts);
  std::string param = englishParamFile(dir.path(), "recog");
  ScorerRun run =
      runScorer({param, utterance.wavPath, dir.file("texts.txt"), std::to_string(row.useEpd), dir.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  std::string result = readFile(dir.file("recogResult.txt"));
  expectWellFormedXml(dir.file("output.xml"));
  if (!row.recognised) {
    const std::string reported = reportValue(run.out, kTextLabel);
    const std::string firstWord = text.substr(0, text.find(' ') + 1);
    EXPECT_NE(reported.rfind(firstWord, 0), 0u) << reported;
    return;
  }
  EXPECT_EQ(reportValue(run.out, kTextLabel), text);
  EXPECT_EQ(result.substr(0, result.find("\r\nScore=")),
            "Text index=" + std::to_string(row.index) + "\r\nText=" + text);
}

INSTANTIATE_TEST_SUITE_P(Rows, EnglishRecog, ::testing::ValuesIn(recogRows()),
                         [](const auto& info) { return info.param.name; });

// The pitch of each word node against praat's over the word's true span.
TEST(EnglishPitch, WordPitchAgreesWithPraat) {
  REQUIRE_ENGLISH();
  REQUIRE_TOOL("praat");
  Utterance utterance = assessUtterance("sentence");
  ScratchDir dir;
  recogParam param;
  recogTaskClass().recogParamRead(englishParamFile(dir.path(), "assess").c_str(), param);
  param.wavFile = utterance.wavPath;
  param.txtFile = kSentence;
  param.getPitch = 1;
  const mlfClass result = runTask(param).result;
  size_t word = 0;
  int withinOne = 0;
  for (const mlfNode& node : result.m_node) {
    if (node.text.empty()) continue;
    ASSERT_LT(word, utterance.spans.size());
    const WordSpan& span = utterance.spans[word++];
    EXPECT_EQ(node.text, span.word);
    ASSERT_EQ(node.pitch.size(), static_cast<size_t>(node.end - node.begin + 1));
    ASSERT_EQ(node.volume.size(), node.pitch.size());
    // Our frames whose 640-sample window is centred within the word: outside it the tracker, run
    // without volume thresholding, follows the noise.
    std::vector<double> ours, times;
    for (size_t k = 0; k < node.pitch.size(); ++k) {
      const double centre = ((node.begin + static_cast<int>(k)) * 160 + 320) / 16000.0;
      if (node.pitch[k] != 0 && centre >= span.begin && centre <= span.end) ours.push_back(node.pitch[k]);
    }
    for (double t = span.begin; t <= span.end; t += 0.01) times.push_back(t);
    std::vector<double> praat;
    for (float p : praatPitchAt(utterance.wavPath, times, dir.path())) {
      if (p != 0) praat.push_back(p);
    }
    if (praat.empty()) continue;
    ASSERT_FALSE(ours.empty()) << span.word;
    // espeak-ng's low voice puts "dark" and "wash" 1.1 to 1.3 semitones below praat's median.
    EXPECT_NEAR(median(ours), median(praat), 1.5) << span.word;
    if (std::abs(median(ours) - median(praat)) <= 1.0) ++withinOne;
  }
  EXPECT_EQ(word, utterance.spans.size());
  EXPECT_GE(withinOne, 9);
}
