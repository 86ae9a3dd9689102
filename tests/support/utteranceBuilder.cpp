/*
 * Builds a spoken test utterance by running the utterance script under python3, with every field
 * of the spec turned into a command-line flag and the words passed last. It then reads back the
 * span file the script wrote and checks that it holds one span per word. buildUtterance derives
 * the span path from the wav path, so the two files always sit side by side. readWordSpans parses
 * that file and can also be called on its own.
 */
#include "utteranceBuilder.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "testSupport.h"

namespace testsupport {

namespace {

// "%.17g" prints enough digits for a double to read back exactly, so 0.15 reaches the script as
// 0.14999999999999999; std::to_string would keep only six decimals.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Joins with commas and no trailing one, so {0.3, 0.15} gives
// "0.29999999999999999,0.14999999999999999" and an empty list gives an empty string.
std::string gapList(const std::vector<double>& gaps) {
  std::string joined;
  for (double g : gaps) joined += (joined.empty() ? "" : ",") + number(g);
  return joined;
}

// A dot counts as an extension only after the last slash: "a/u.wav" gives "a/u.txt" and "dir.d/u"
// gives "dir.d/u.txt", not "dir.txt".
std::string spanPathOf(const std::string& wavPath) {
  std::string::size_type dot = wavPath.rfind('.'), slash = wavPath.rfind('/');
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? wavPath.substr(0, dot) : wavPath) + ".txt";
}

}  // namespace

std::string utteranceScriptPath() { return UTTERANCE_SCRIPT; }

Utterance buildUtterance(const UtteranceSpec& spec, const std::string& wavPath) {
  Utterance made{wavPath, spanPathOf(wavPath), {}};
  std::vector<std::string> argv = {python3Path(), utteranceScriptPath(), "--wav", made.wavPath, "--spans",
                                   made.spanPath, "--voice", spec.voice, "--speed", std::to_string(spec.speed),
                                   "--pitch", std::to_string(spec.pitch), "--lead", number(spec.lead),
                                   "--gaps", gapList(spec.gaps), "--tail", number(spec.tail),
                                   "--noise", number(spec.noise), "--seed", std::to_string(spec.seed)};
  argv.insert(argv.end(), spec.words.begin(), spec.words.end());
  ProcessResult r = runProcess(argv);
  // The script's stderr becomes part of the exception text.
  if (r.status != 0) throw std::runtime_error("build_utterance.py failed (" + std::to_string(r.status) + "): " + r.err);
  made.spans = readWordSpans(made.spanPath);
  // This catches a script that exits with 0 but writes fewer lines than there are words.
  if (made.spans.size() != spec.words.size()) throw std::runtime_error("span file of " + made.spanPath + " is incomplete");
  return made;
}

std::vector<WordSpan> readWordSpans(const std::string& path) {
  std::istringstream in(readFile(path));
  std::vector<WordSpan> spans;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // The word may hold blanks: the two times are the last two fields.
    std::string::size_type endAt = line.rfind(' ');
    // The second search starts just before the last blank. "ice cream 1.2 1.5" gives the word "ice
    // cream" with times 1.2 and 1.5, while a line with only one blank throws.
    std::string::size_type beginAt = endAt == std::string::npos ? endAt : line.rfind(' ', endAt - 1);
    if (beginAt == std::string::npos) throw std::runtime_error("bad span line in " + path + ": " + line);
    spans.push_back({line.substr(0, beginAt), std::stod(line.substr(beginAt + 1, endAt - beginAt - 1)),
                     std::stod(line.substr(endAt + 1))});
  }
  return spans;
}

}  // namespace testsupport
