#pragma once
// Assessments of "read one" on the example set with syllable-path files that designate reed and
// list red as the confusable path, on recordings of "red one" and "reed one".
#include <string>

#include "utteranceBuilder.h"

namespace testsupport {

struct ConfusableRecordings {
  Utterance redOne;   // takes the confusable path
  Utterance reedOne;  // takes the designated path
};
// Built once per test program.
const ConfusableRecordings& confusableRecordings();

// The usual sylFile lines: "reed-one" (designated), then "red-one", both of text 0.
inline const std::string kConfusablePaths = "reed-one\t0\nred-one\t0\n";

// Parameter-file text of the assessment; key lines appended after it override its own.
std::string confusableParams(const std::string& wav, const std::string& sylFile, const std::string& outputDir);

}  // namespace testsupport
