/*
 * Holds the fixed recipe of the example set. The vocabulary's pronunciations are flattened into
 * one word list, and six training specs each speak that whole list in one voice setting. The rest
 * are a noise-only spec, four example recordings, a silence recording, a confusable recording and
 * the recognisable texts. The spoken helper fills the shared fields, and each caller then sets
 * lead, gaps, tail or noise. Every spec gets a fixed seed, so each call returns the same specs.
 */
#include "exampleSetRecipe.h"

namespace testsupport {

namespace {

// Sets only words, voice, speed, pitch and seed; lead, gaps, tail and noise keep UtteranceSpec's
// defaults unless the caller assigns them.
UtteranceSpec spoken(std::vector<std::string> words, const std::string& voice, int speed, int pitch, int seed) {
  UtteranceSpec spec;
  spec.words = std::move(words);
  spec.voice = voice;
  spec.speed = speed;
  spec.pitch = pitch;
  spec.seed = seed;
  return spec;
}

}  // namespace

const std::vector<VocabularyWord>& exampleVocabulary() {
  // Built once on first use and returned by reference. "read" has two pronunciations, so the 11
  // words flatten to 12 pronunciations.
  static const std::vector<VocabularyWord> words = {
      {"zero", {"zero"}}, {"one", {"one"}},     {"two", {"two"}},     {"three", {"three"}},
      {"four", {"four"}}, {"five", {"five"}},   {"six", {"six"}},     {"seven", {"seven"}},
      {"eight", {"eight"}}, {"nine", {"nine"}}, {"read", {"reed", "red"}}};
  return words;
}

std::vector<std::string> examplePronunciations() {
  std::vector<std::string> all;
  // Appends each word's pronunciations in turn, so "reed" and "red" come last, in that order.
  for (const VocabularyWord& w : exampleVocabulary()) all.insert(all.end(), w.pronunciations.begin(), w.pronunciations.end());
  return all;
}

std::vector<UtteranceSpec> trainingUtterances() {
  struct Voice {
    const char* name;
    int speed;
    int pitch;
  };
  static const Voice voices[] = {{"en-us", 140, 40}, {"en-us", 175, 50}, {"en-us", 210, 62},
                                 {"en", 150, 58},    {"en", 190, 44},    {"en-gb-x-rp", 170, 50}};
  std::vector<UtteranceSpec> specs;
  // Seeds run 1 to 6 in the order of the voices table, one distinct seed per training spec.
  int seed = 1;
  for (const Voice& v : voices) {
    UtteranceSpec spec = spoken(examplePronunciations(), v.name, v.speed, v.pitch, seed++);
    spec.lead = 0.4;
    spec.gaps = {0.25};
    spec.tail = 0.4;
    specs.push_back(spec);
  }
  return specs;
}

UtteranceSpec noiseUtterance() {
  // No words, so only the 1.5 s lead and no tail make up the recording; seed 20 keeps it apart
  // from the training seeds.
  UtteranceSpec spec = spoken({}, "en-us", 175, 50, 20);
  spec.lead = 1.5;
  spec.tail = 0;
  return spec;
}

const std::vector<ExampleRecording>& exampleRecordings() {
  // The lambda runs once, on the first call, and the static vector is reused after that.
  static const std::vector<ExampleRecording> recordings = [] {
    std::vector<ExampleRecording> list = {
        {"three_one_four", spoken({"three", "one", "four"}, "en-us", 160, 55, 31)},
        {"two_seven_one_eight", spoken({"two", "seven", "one", "eight"}, "en-us", 195, 45, 32)},
        {"nine_five_zero_six", spoken({"nine", "five", "zero", "six"}, "en-us", 160, 45, 33)},
        {"read_eight_two", spoken({"read", "eight", "two"}, "en-us", 185, 55, 34)}};
    // Recognition nets join words directly, so the recog recordings leave short pauses only.
    for (size_t i = 0; i + 1 < list.size(); ++i) list[i].spec.gaps = {0.05};
    // The loop above stops before the last entry (i + 1 < 4 allows i up to 2), so only the assess
    // recording gets this longer lead and two gaps, one for each space between its three words.
    list[3].spec.lead = 0.7;
    list[3].spec.gaps = {0.3, 0.2};
    return list;
  }();
  return recordings;
}

ExampleRecording silenceRecording() {
  // Seed 0 and noise 0, with no words and no tail, leave only 0.5 s of lead.
  UtteranceSpec spec = spoken({}, "en-us", 175, 50, 0);
  spec.lead = 0.5;
  spec.tail = 0;
  spec.noise = 0;
  return {"silence", spec};
}

// Spoken as "red", the second pronunciation of "read", with seed 35, which follows the example
// recordings' seeds 31 to 34.
ExampleRecording confusableRecording() { return {"red_one", spoken({"red", "one"}, "en-us", 170, 52, 35)}; }

const std::vector<std::string>& exampleRecogTexts() {
  // Eight texts; each example recording but the last says one of them, and the others are near
  // misses that share prefixes or words.
  static const std::vector<std::string> texts = {"three one four",  "three one four one", "two seven one eight",
                                                 "two seven nine eight", "nine five zero six", "nine five zero",
                                                 "six six two",     "eight zero zero five"};
  return texts;
}

}  // namespace testsupport
