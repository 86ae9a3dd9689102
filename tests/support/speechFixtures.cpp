/*
 * Makes a speech recording with known speech bounds, and reads audio back as 16-bit samples, by
 * running espeak-ng, sox and soxi. Each tool that exits non-zero throws with its stderr, so later
 * steps only use output the earlier ones made. The bounds follow from trimming silence at both
 * ends and padding 0.5 s in front.
 */
#include "speechFixtures.h"

#include <stdexcept>

#include "sampleFiles.h"
#include "testSupport.h"

namespace testsupport {

namespace {

std::string run(const std::vector<std::string>& argv) {
  ProcessResult r = runProcess(argv);
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed: " + r.err);
  return r.out;
}

}  // namespace

SpeechRecording makeSpeechRecording(const std::string& dir) {
  std::string spoken = dir + "/spoken.wav", trimmed = dir + "/trimmed.wav", padded = dir + "/speech.wav";
  run({"espeak-ng", "-w", spoken, "one two three four"});
  // The silence effect cuts leading silence; reversing, cutting again and reversing back trims the
  // end too.
  run({"sox", spoken, trimmed, "silence", "1", "0.01", "1%", "reverse", "silence", "1", "0.01", "1%", "reverse"});
  run({"sox", trimmed, padded, "pad", "0.5", "0.8"});
  // soxi -D prints the trimmed length in seconds, so the speech spans 0.5 s to 0.5 s plus that
  // length in the padded file.
  double duration = std::stod(run({"soxi", "-D", trimmed}));
  return {padded, 0.5, 0.5 + duration};
}

std::vector<int> soxSamples(const std::string& path, int rate) {
  // The raw file is named by rate beside the input, so converting at two rates keeps both.
  std::string raw = path + "." + std::to_string(rate) + ".raw";
  run({"sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", std::to_string(rate), raw});
  return readS16File(raw);
}

}  // namespace testsupport
