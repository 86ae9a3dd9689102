/*
 * Writes the text files of the example set into a folder, one writer per file, each as lines
 * through strVecWrite. Both parameter files come from commonParams and differ only in function,
 * recording, texts and beam. The README is assembled from the recipe's vocabulary, recordings and
 * constants. toolVersionRange lets callers pull out or drop the lines naming tool versions, which
 * change with the installed tools.
 */
#include "exampleSetFiles.h"

#include <algorithm>

#include "exampleSetRecipe.h"
#include "fileUtil.h"
#include "stringUtil.h"

namespace testsupport {

namespace {

std::string inFolder(const std::string& name) { return kExampleSetFolder + "/" + name; }

const std::string kToolsHeading = "Made with:";

struct LineRange {
  size_t begin = 0, end = 0;
};

// The tool-version lines of a README: after the heading and its blank line, up to the next blank one.
LineRange toolVersionRange(const std::vector<std::string>& lines) {
  auto heading = std::find(lines.begin(), lines.end(), kToolsHeading);
  // Without the heading the range is empty at the end, so readmeToolVersionLines returns nothing
  // and readmeWithoutToolVersions returns every line.
  if (heading == lines.end()) return {lines.size(), lines.size()};
  // Skips the blank line after the heading. If only blank lines follow, first is the end and the
  // range is empty.
  auto first = std::find_if(heading + 1, lines.end(), [](const std::string& line) { return !line.empty(); });
  // The range ends at the next blank line, or at the end of the README.
  auto last = std::find(first, lines.end(), "");
  return {static_cast<size_t>(first - lines.begin()), static_cast<size_t>(last - lines.begin())};
}

void write(const std::string& dir, const std::string& name, const std::vector<std::string>& lines) {
  strVecWrite((dir + "/" + name).c_str(), lines);
}

std::vector<std::string> commonParams(const std::string& function, const std::string& wav, const std::string& texts,
                                      int beam) {
  // outputDir is left empty, so the output folder must be passed on the command line.
  return {"% The example set \"words\"; paths are relative to the project root, where the programs run.",
          "function = " + function,
          "language = english",
          "macFile = " + inFolder(exampleFile::mac),
          "modelCountFile = " + inFolder(exampleFile::modelCount),
          "wpaFile = " + inFolder(exampleFile::wpa),
          "tnmFile = " + inFolder(exampleFile::rules),
          "qiYinFile = " + inFolder(exampleFile::qiYin),
          "featureConfigFile = " + inFolder(exampleFile::featureConfig),
          "phoneRank2scoreParamFile = " + inFolder(exampleFile::rankScore),
          "scoreDiscountParamFile = " + inFolder(exampleFile::discount),
          "wavFile = " + inFolder(wav),
          "txtFile = " + texts,
          "outputDir =",
          "maxCandidateNum = 1000",
          "probTh = " + std::to_string(beam),
          "comparisonMode = 1",
          "useEpd = 0",
          "getPitch = 0"};
}

}  // namespace

const std::vector<int>& exampleStreamWidths() {
  // Three streams of 13 match MFCC_0_D_A: 12 cepstra plus C0, then their deltas, then their
  // accelerations.
  static const std::vector<int> widths = {13, 13, 13};
  return widths;
}

void writeFeatureConfig(const std::string& dir) {
  // Rate and window size are in HTK's 100 ns units: 10 ms frames and a 25 ms window.
  write(dir, exampleFile::featureConfig,
        {"TARGETKIND = " + kExampleFeatureKind, "TARGETRATE = 100000.0", "WINDOWSIZE = 250000.0", "USEHAMMING = T",
         "PREEMCOEF = 0.97", "NUMCHANS = 26", "CEPLIFTER = 22", "NUMCEPS = 12", "DELTAWINDOW = 2", "ACCWINDOW = 2",
         "LOFREQ = -1", "HIFREQ = -1"});
}

void writeWpa(const std::string& dir) {
  std::vector<VocabularyWord> words = exampleVocabulary();
  // Sorted by word with std::string's ordering, so the dictionary lines come out ascending
  // whatever order the recipe uses.
  std::sort(words.begin(), words.end(),
            [](const VocabularyWord& a, const VocabularyWord& b) { return a.word < b.word; });
  std::vector<std::string> lines;
  for (const VocabularyWord& w : words) {
    std::string pronunciations;
    // Pronunciations are joined by '#', the same layout wpaText writes.
    strVecJoin(w.pronunciations, "#", pronunciations);
    lines.push_back(w.word + "\t" + pronunciations);
  }
  write(dir, exampleFile::wpa, lines);
}

void writeModelCounts(const std::string& dir, const std::vector<TrainedModel>& models) {
  std::vector<std::string> lines;
  for (const TrainedModel& m : models) lines.push_back(m.name + "\t" + std::to_string(m.tokenCount));
  write(dir, exampleFile::modelCount, lines);
}

void writeRules(const std::string& dir) {
  // Each rule is pattern#replacement#mode; several replace a character with nothing everywhere,
  // and the last ones strip punctuation or a space at an end.
  write(dir, exampleFile::rules,
        {"% pattern#replacement#mode: g replaces everywhere, $ strips at the end, ^ at the start",
         "&##g", "<##g", ",##g", "  # #g", "  # #g", ".##$", "?##$", "!##$", " ##$", " ##^"});
}

void writeQiYin(const std::string& dir) {
  // Unvoiced English phones; the one-phone word models all carry pitch.
  write(dir, exampleFile::qiYin, {"ch", "f", "hh", "k", "p", "s", "sh", "t", "th"});
}

void writeScoreParams(const std::string& dir) {
  // Bell width, exponent and centre over the rank ratio; then one ratio per discount type.
  write(dir, exampleFile::rankScore, {"0.15 1 0"});
  // Seven ratios, one per discount type, as the README states.
  write(dir, exampleFile::discount, {"0.9 0.95 0.95 0.95 1 0.95 0.9"});
}

void writeRecogTexts(const std::string& dir) { write(dir, exampleFile::recogTexts, exampleRecogTexts()); }

void writeParamFiles(const std::string& dir, const std::string& recogWav, const std::string& assessWav,
                     const std::string& assessText) {
  // Recognition gets the path of the texts file as txtFile, while assessment gets the spoken text
  // itself.
  write(dir, exampleFile::recogParams,
        commonParams("recog", recogWav, inFolder(exampleFile::recogTexts), kExampleRecogBeam));
  write(dir, exampleFile::assessParams, commonParams("assess", assessWav, assessText, kExampleAssessBeam));
}

void writeConfusablePaths(const std::string& dir) {
  // The same two lines that kConfusablePaths holds: the designated path first, then the confusable
  // one, both of text 0.
  write(dir, exampleFile::confusablePaths, {"reed-one\t0", "red-one\t0"});
}

void writeReadme(const std::string& dir, const std::vector<std::string>& toolVersions) {
  std::vector<std::string> lines = {
      "# Example resource set \"words\"",
      "",
      "A small English set for the example runs and the tests, made by the project's own generator from",
      "speech of espeak-ng. Regenerate it from the project root after a build:",
      "",
      "    build/tests/support/make_example_set " + kExampleSetFolder,
      "",
      kToolsHeading,
      ""};
  // The version items must follow the heading's blank line directly, and the next block opens with
  // a blank line. That blank line is where toolVersionRange ends the range, so edits here must
  // keep it.
  for (const std::string& v : toolVersions) lines.push_back("- " + v);
  std::vector<std::string> more = {
      "",
      "Vocabulary: the ten digit words and \"read\", which has the two pronunciations reed and red. Each",
      "pronunciation p is a one-phone pronunciation with its own model \"p+sil\".",
      "",
      "- `" + exampleFile::mac + "`: the models (3 emitting states, one Gaussian per stream; \"sil\" with 3 states and",
      "  \"sp\" with 1 from noise frames). Features: `" + exampleFile::featureConfig + "`, " + kExampleFeatureKind +
          ", three streams of 13.",
      "  Each state is fitted on an equal third of every training token's frames; variances are floored at 1 % of",
      "  the variance over all training frames; the stay probability is 1 - 1/(mean frames per state), within",
      "  0.5 .. 0.95; GCONST is the sum of log(2*pi*var) over each stream.",
      "- Training speech: every pronunciation spoken once in each of " + std::to_string(trainingUtterances().size()) +
          " settings of voice, speed and pitch, words",
      "  synthesised one by one, trimmed, joined with 0.25 s of low-level pink noise; plus 1.5 s of noise alone.",
      "- `" + exampleFile::modelCount + "`: training tokens per model. `" + exampleFile::wpa +
          "`: the dictionary. `" + exampleFile::rules + "`: text rules.",
      "- `" + exampleFile::qiYin + "`: phones without pitch. `" + exampleFile::rankScore +
          "`: bell parameters of the phone rank.",
      "  `" + exampleFile::discount + "`: the seven discount ratios.",
      "- Recordings (16 kHz, 16-bit, mono; speeds and pitches that training did not use), each with a file of",
      "  its true word spans in seconds (word, begin, end); `silence.wav` is digital silence. The last one is",
      "  the assessed recording; the others say texts of `" + exampleFile::recogTexts + "` with short pauses:"};
  lines.insert(lines.end(), more.begin(), more.end());
  // One bullet per recording, giving its words, voice, speed and pitch as the recipe defines them.
  for (const ExampleRecording& r : exampleRecordings()) {
    std::string words;
    strVecJoin(r.spec.words, " ", words);
    lines.push_back("  - `" + r.name + ".wav`: \"" + words + "\", voice " + r.spec.voice + ", speed " +
                    std::to_string(r.spec.speed) + ", pitch " + std::to_string(r.spec.pitch));
  }
  more = {
      "- `" + exampleFile::recogParams + "` (recognition among the texts of `" + exampleFile::recogTexts +
          "`, probTh " + std::to_string(kExampleRecogBeam) + ") and `" + exampleFile::assessParams +
          "` (assessment, probTh " + std::to_string(kExampleAssessBeam) + ").",
      "  With these beams every example recording aligns with its own text to the end of the net",
      "  (\"red one\" as \"read one\"); at probTh 300 the assessment of `two_seven_one_eight.wav` stops",
      "  after \"seven\".",
      "  Both leave outputDir empty: pass an output folder as the fifth argument, for example",
      "",
      "      build/apps/speechScorer/speechScorer " + kExampleSetFolder + "/" + exampleFile::recogParams +
          " \"\" \"\" \"\" /tmp/out",
      "- `" + exampleFile::confusablePaths + "`: the paths of \"read one\", the designated reed-one first, then red-one;",
      "  `" + confusableRecording().name + ".wav` says \"red one\". As a sylFile (sixth argument) of an assessment",
      "  with an output folder, the run reports and re-aligns the confusable word:",
      "",
      "      build/apps/speechScorer/speechScorer " + kExampleSetFolder + "/" + exampleFile::assessParams + " " +
          kExampleSetFolder + "/" + confusableRecording().name + ".wav \"read one\" \"\" /tmp/out " +
          kExampleSetFolder + "/" + exampleFile::confusablePaths};
  lines.insert(lines.end(), more.begin(), more.end());
  write(dir, exampleFile::readme, lines);
}

std::vector<std::string> readmeToolVersionLines(const std::vector<std::string>& readmeLines) {
  const LineRange r = toolVersionRange(readmeLines);
  // Copies the range; an empty range gives an empty vector.
  return {readmeLines.begin() + r.begin, readmeLines.begin() + r.end};
}

std::vector<std::string> readmeWithoutToolVersions(const std::vector<std::string>& readmeLines) {
  const LineRange r = toolVersionRange(readmeLines);
  // The lines before the range and those after it are joined in their order, so the blank lines
  // around the versions stay.
  std::vector<std::string> rest(readmeLines.begin(), readmeLines.begin() + r.begin);
  rest.insert(rest.end(), readmeLines.begin() + r.end, readmeLines.end());
  return rest;
}

}  // namespace testsupport
