/*
 * Makes test recordings with sox and espeak-ng and reads pitch from praat and aubiopitch, all
 * through run, which throws with the tool's stderr when the exit status is nonzero. aubioOffset
 * aligns aubiopitch's 10 ms lines to a tracker's frame middles using the rising glide, and
 * compareWithTools then counts the frames where our values lie within half a semitone of each
 * tool. Pitch is given in MIDI semitones, with 440 Hz at 69.
 */
#include "pitchFixtures.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "testSupport.h"

namespace testsupport {

namespace {

// Only the standard output of a successful run is returned.
std::string run(const std::vector<std::string>& argv) {
  ProcessResult r = runProcess(argv);
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed: " + r.err);
  return r.out;
}

// These output options go before the output path, so they apply to the written file.
const std::vector<std::string> wave16k = {"-r", "16000", "-b", "16", "-c", "1"};

std::string sawtooth(const std::string& path, double seconds, const std::string& frequency) {
  std::vector<std::string> argv = {"sox", "-n"};
  argv.insert(argv.end(), wave16k.begin(), wave16k.end());
  // The tone is synthesised from sox's null input at half volume, and pad adds toneLead seconds of
  // silence at both ends, so the file lasts seconds + 2 * toneLead.
  std::vector<std::string> effects = {path, "synth", std::to_string(seconds), "sawtooth", frequency,
                                      "vol", "0.5", "pad", std::to_string(toneLead), std::to_string(toneLead)};
  argv.insert(argv.end(), effects.begin(), effects.end());
  run(argv);
  return path;
}

// 440 Hz gives 69 and 880 Hz gives 81.
float semitoneOf(double hz) { return static_cast<float>(12 * std::log2(hz / 440) + 69); }

const char* fable =
    "The North Wind and the Sun were disputing which was the stronger, when a traveler came along "
    "wrapped in a warm cloak. They agreed that the one who first succeeded in making the traveler "
    "take his cloak off should be considered stronger than the other. Then the North Wind blew as "
    "hard as he could, but the more he blew the more closely did the traveler fold his cloak around "
    "him; and at last the North Wind gave up the attempt. Then the Sun shined out warmly, and "
    "immediately the traveler took off his cloak. And so the North Wind was obliged to confess that "
    "the Sun was the stronger of the two.";

}  // namespace

std::string makeSawtoothTone(const std::string& dir, int frequency) {
  return sawtooth(dir + "/tone" + std::to_string(frequency) + ".wav", toneSeconds, std::to_string(frequency));
}

// The rising glide is always made first because the falling one is derived from it.
std::string makeGlide(const std::string& dir, bool rising) {
  std::string up = sawtooth(dir + "/glideUp.wav", glideSeconds, "80/500");
  if (rising) return up;
  // sox turns a falling sweep of a sawtooth into a nearly constant signal: reverse the rising one.
  std::string down = dir + "/glideDown.wav";
  run({"sox", up, down, "reverse"});
  return down;
}

// share is the part of the glide already elapsed, and the pitch moves linearly in semitones. At
// 1.3 s the share is 0.5, which lies midway between the semitones of 80 Hz and 500 Hz. Times
// outside the glide give shares outside 0..1 and are not clamped.
float glideSemitone(double seconds, bool rising) {
  double share = (seconds - toneLead) / glideSeconds;
  if (!rising) share = 1 - share;
  return static_cast<float>(semitoneOf(80) + (semitoneOf(500) - semitoneOf(80)) * share);
}

// The text is repeated times times. Every '+' in the voice name becomes '_' in the file name, so
// "en+f3" gives fable_en_f3.wav, and an empty voice gives "default" with no -v option. sox then
// converts espeak-ng's output to the 16 kHz format, sets the volume to 0.9 and trims it to
// maxSeconds.
std::string makeFableSpeech(const std::string& dir, const std::string& voice, int times, double maxSeconds) {
  std::string text;
  for (int k = 0; k < times; ++k) text += std::string(fable) + " ";
  std::string name = voice.empty() ? "default" : voice;
  for (char& c : name) {
    if (c == '+') c = '_';
  }
  std::string spoken = dir + "/fable_" + name + ".raw.wav", path = dir + "/fable_" + name + ".wav";
  std::vector<std::string> argv = {"espeak-ng", "-w", spoken};
  if (!voice.empty()) argv.insert(argv.end(), {"-v", voice});
  argv.push_back(text);
  run(argv);
  argv = {"sox", spoken};
  argv.insert(argv.end(), wave16k.begin(), wave16k.end());
  argv.insert(argv.end(), {path, "vol", "0.9", "trim", "0", std::to_string(maxSeconds)});
  run(argv);
  return path;
}

// The times go one per line into a file beside the wav, with 17 significant digits so praat reads
// the same doubles. Blank output lines are skipped, and a count that differs from the request
// throws.
std::vector<float> praatPitchAt(const std::string& wav, const std::vector<double>& seconds) {
  std::string times = wav + ".times.txt";
  {
    std::ostringstream lines;
    lines.precision(17);
    for (double t : seconds) lines << t << "\n";
    writeFile(times, lines.str());
  }
  std::istringstream out(run({"praat", "--run", projectRoot() + "/tests/support/pitch.praat", wav, times}));
  std::vector<float> pitch;
  for (std::string line; std::getline(out, line);) {
    if (!line.empty()) pitch.push_back(std::stof(line));
  }
  if (pitch.size() != seconds.size()) throw std::runtime_error("praat gave " + std::to_string(pitch.size()) + " values");
  return pitch;
}

std::vector<std::pair<double, float>> aubioPitchLines(const std::string& wav) {
  // The options give a 640-sample buffer, a 160-sample hop and output in MIDI units. Parsing stops
  // at the first line that does not read as a pair.
  std::istringstream out(run({"aubiopitch", "-i", wav, "-p", "yin", "-B", "640", "-H", "160", "-u", "midi"}));
  std::vector<std::pair<double, float>> lines;
  double t;
  float midi;
  while (out >> t >> midi) lines.push_back({t, midi});
  return lines;
}

// The method tries offsets from 0 to 40 ms. For each one it compares the aubio line nearest to
// each frame middle plus the offset with the glide's known pitch, skipping the glide's first and
// last 50 ms and any unvoiced line, and it keeps the offset with the smallest median error. Ties
// keep the earlier offset, and the result is 0 when no offset produced an error.
double aubioOffset(const std::string& dir, const frameClock& frames) {
  std::string glide = makeGlide(dir, true);
  auto lines = aubioPitchLines(glide);
  double bestOffset = 0, bestError = 1e9;
  for (int ms = 0; ms <= 40; ++ms) {
    std::vector<double> errors;
    for (int i = 0; frames.middle(i) < toneLead + glideSeconds; ++i) {
      double t = frames.middle(i);
      if (t < toneLead + 0.05 || t > toneLead + glideSeconds - 0.05) continue;
      size_t k = static_cast<size_t>(std::lround((t + ms / 1000.0) / 0.01));
      if (k < lines.size() && lines[k].second > 0) errors.push_back(std::fabs(lines[k].second - glideSemitone(t, true)));
    }
    if (errors.empty()) continue;
    // For an even count, the element at size/2 is the upper of the two middle values.
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    if (errors[errors.size() / 2] < bestError) {
      bestError = errors[errors.size() / 2];
      bestOffset = ms / 1000.0;
    }
  }
  return bestOffset;
}

// Adding the counts pools the agreement over several recordings.
void toolAgreement::add(const toolAgreement& other) {
  frames += other.frames;
  nearPraat += other.nearPraat;
  nearAubio += other.nearAubio;
}

toolAgreement compareWithTools(const std::vector<float>& ours, const std::vector<float>& praat,
                               const std::vector<std::pair<double, float>>& aubio, double offset,
                               const frameClock& frames, bool needVoicedNeighbours) {
  const int n = static_cast<int>(ours.size());
  // Frames past the last aubio line read 0 and so count as unvoiced.
  auto aubioAt = [&](int i) -> float {
    size_t k = static_cast<size_t>(std::lround((frames.middle(i) + offset) / 0.01));
    return k < aubio.size() ? aubio[k].second : 0;
  };
  // Neighbours outside 0..n-1 count as unvoiced, so with needVoicedNeighbours the first and last
  // frames never count. praat must hold at least n values.
  auto allVoiced = [&](int i) { return i >= 0 && i < n && ours[i] > 0 && praat[i] > 0 && aubioAt(i) > 0; };
  toolAgreement a;
  for (int i = 0; i < n; ++i) {
    if (!allVoiced(i)) continue;
    if (needVoicedNeighbours && (!allVoiced(i - 1) || !allVoiced(i + 1))) continue;
    ++a.frames;
    // The limit of half a semitone is inclusive.
    if (std::fabs(ours[i] - praat[i]) <= 0.5) ++a.nearPraat;
    if (std::fabs(ours[i] - aubioAt(i)) <= 0.5) ++a.nearAubio;
  }
  return a;
}

}  // namespace testsupport
