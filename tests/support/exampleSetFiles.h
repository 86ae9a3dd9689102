#pragma once
// The text files of the example resource set: feature configuration, dictionary, model counts,
// rules, score parameters, parameter files and README.
#include <string>
#include <vector>

#include "modelTraining.h"

namespace testsupport {

// Where the set lives, as the parameter files name it (the programs run from the project root).
inline const std::string kExampleSetFolder = "examples/words";

// The names of the set's files inside its folder.
namespace exampleFile {
inline const std::string mac = "words.mac";
inline const std::string modelCount = "words.cnt";
inline const std::string wpa = "words.wpa";
inline const std::string rules = "words.tnm";
inline const std::string featureConfig = "words.cfg";
inline const std::string qiYin = "qiYin.txt";
inline const std::string rankScore = "phoneRank2score.txt";
inline const std::string discount = "scoreDiscount.txt";
inline const std::string recogTexts = "digits.txt";
inline const std::string recogParams = "recog.txt";
inline const std::string assessParams = "assess.txt";
inline const std::string readme = "README.md";
inline const std::string confusablePaths = "paths.syl2";
}  // namespace exampleFile

// MFCC_0_D_A: 12 cepstra and C0, deltas and accelerations; 25 ms window every 10 ms.
void writeFeatureConfig(const std::string& dir);
const std::vector<int>& exampleStreamWidths();
inline const std::string kExampleFeatureKind = "MFCC_0_D_A";

// Each word with its one-phone pronunciations, in byte order of the words.
void writeWpa(const std::string& dir);
// "name TAB tokens" for the models in the given (sorted) order.
void writeModelCounts(const std::string& dir, const std::vector<TrainedModel>& models);
void writeRules(const std::string& dir);
void writeQiYin(const std::string& dir);
void writeScoreParams(const std::string& dir);
void writeRecogTexts(const std::string& dir);
// The search beams (probTh) of the two parameter files. Recognition among the texts finds every
// recording's text at 300; assessment needs 1000 for every example recording to align with its
// own text to the end (at 300 two_seven_one_eight.wav stops after "seven").
inline constexpr int kExampleRecogBeam = 300;
inline constexpr int kExampleAssessBeam = 1000;
// recogWav and assessWav are file names in the set's folder; assessText is what assessWav says.
void writeParamFiles(const std::string& dir, const std::string& recogWav, const std::string& assessWav,
                     const std::string& assessText);
// The designated path of "read one" and the confusable one, as a sylFile.
void writeConfusablePaths(const std::string& dir);
// toolVersions: the first lines of "espeak-ng --version" and "sox --version".
void writeReadme(const std::string& dir, const std::vector<std::string>& toolVersions);
// The README's lines that name the tool versions: those after its line "Made with:", up to the
// next blank one after them.
std::vector<std::string> readmeToolVersionLines(const std::vector<std::string>& readmeLines);
// The README's other lines, in order.
std::vector<std::string> readmeWithoutToolVersions(const std::vector<std::string>& readmeLines);

}  // namespace testsupport
