/*
 * Builds, once per test program, the "red one" and "reed one" recordings that the confusable-path
 * assessments use, and formats the parameter text of such an assessment. The recordings sit in a
 * scratch folder that belongs to a function-local static, so their files stay on disk until the
 * program exits. confusableParams only builds text, so it can be called any number of times.
 */
#include "confusableRuns.h"

#include <utility>

#include "exampleSetFiles.h"
#include "testSupport.h"

namespace testsupport {

const ConfusableRecordings& confusableRecordings() {
  struct Built {
    ScratchDir dir;
    ConfusableRecordings recordings;
    // dir is declared before recordings, so the folder exists before either file is written into
    // it and is destroyed only after them. Both recordings share speed and pitch and differ only
    // in words and seed.
    Built() {
      UtteranceSpec speech;
      speech.words = {"red", "one"};
      speech.speed = 170;
      speech.pitch = 52;
      speech.seed = 41;
      recordings.redOne = buildUtterance(speech, dir.file("red_one.wav"));
      speech.words = {"reed", "one"};
      speech.seed = 42;
      recordings.reedOne = buildUtterance(speech, dir.file("reed_one.wav"));
    }
  };
  static Built built;
  return built.recordings;
}

std::string confusableParams(const std::string& wav, const std::string& sylFile, const std::string& outputDir) {
  std::string text = "function = assess\nlanguage = english\ntxtFile = read one\nmaxCandidateNum = 1000\n"
                     "probTh = 300\ncomparisonMode = 1\nuseEpd = 0\ngetPitch = 0\n";
  const std::pair<const char*, const std::string*> files[] = {
      {"macFile", &exampleFile::mac},
      {"modelCountFile", &exampleFile::modelCount},
      {"wpaFile", &exampleFile::wpa},
      {"tnmFile", &exampleFile::rules},
      {"qiYinFile", &exampleFile::qiYin},
      {"featureConfigFile", &exampleFile::featureConfig},
      {"phoneRank2scoreParamFile", &exampleFile::rankScore},
      {"scoreDiscountParamFile", &exampleFile::discount}};
  // Each resource path is made absolute from projectRoot and the set folder, so the text works
  // from any working directory; wavFile, sylFile and outputDir are written last.
  for (const auto& [key, name] : files) {
    text += std::string(key) + " = " + projectRoot() + "/" + kExampleSetFolder + "/" + *name + "\n";
  }
  return text + "wavFile = " + wav + "\nsylFile = " + sylFile + "\noutputDir = " + outputDir + "\n";
}

}  // namespace testsupport
