#pragma once
// Spoken utterances with known word spans, made by build_utterance.py (espeak-ng and sox).
#include <string>
#include <vector>

namespace testsupport {

struct UtteranceSpec {
  std::vector<std::string> words;  // each synthesised on its own
  std::string voice = "en-us";
  int speed = 175;  // words per minute
  int pitch = 50;   // espeak-ng pitch, 0..99
  double lead = 0.5;           // seconds of silence before the first word
  std::vector<double> gaps = {0.2};  // seconds between words: one for all, or one per gap
  double tail = 0.5;           // seconds after the last word
  double noise = 0.003;        // pink noise amplitude, 0 for none
  int seed = 0;                // picks the noise
};

struct WordSpan {
  std::string word;
  double begin = 0;  // seconds
  double end = 0;
};

struct Utterance {
  std::string wavPath;   // 16 kHz 16-bit mono
  std::string spanPath;  // "word begin end" per line
  std::vector<WordSpan> spans;
};

// Writes wavPath and wavPath's stem + ".txt"; throws with the script's message on failure.
// The same spec gives the same bytes.
Utterance buildUtterance(const UtteranceSpec& spec, const std::string& wavPath);

std::vector<WordSpan> readWordSpans(const std::string& path);

// The script, for programs that run it themselves.
std::string utteranceScriptPath();

}  // namespace testsupport
