#pragma once
// What the example resource set "words" is made of: its vocabulary, the voices of its training
// recordings and its example recordings. make_example_set writes the set from this.
#include <string>
#include <vector>

#include "utteranceBuilder.h"

namespace testsupport {

struct VocabularyWord {
  std::string word;
  std::vector<std::string> pronunciations;  // each a one-phone pronunciation with its own model
};

// Each pronunciation is spoken as its own name ("reed", "red"), so it is what espeak-ng says.
const std::vector<VocabularyWord>& exampleVocabulary();
// Every pronunciation of the vocabulary, in vocabulary order.
std::vector<std::string> examplePronunciations();

// Voices, speeds and pitches of the training recordings: each speaks every pronunciation once.
std::vector<UtteranceSpec> trainingUtterances();
// A recording of the noise alone.
UtteranceSpec noiseUtterance();

struct ExampleRecording {
  std::string name;  // file stem in the set's folder
  UtteranceSpec spec;  // spoken at speeds and pitches that no training recording uses
};
const std::vector<ExampleRecording>& exampleRecordings();
// Digital silence, for the no-speech run.
ExampleRecording silenceRecording();
// "red one", assessed as "read one" against paths that designate reed: the confusing-path run.
ExampleRecording confusableRecording();

// The recognisable texts of the recog parameter file; every example recording but the last
// says one of them. The last recording is the one of the assess parameter file.
const std::vector<std::string>& exampleRecogTexts();

}  // namespace testsupport
