#pragma once
#include <string>
#include <vector>

// Recordings with a known pitch, and speech, made at test time by sox and espeak-ng as 16 kHz
// 16-bit mono WAVE files, with the tools that measure pitch independently of ours.
namespace testsupport {

// A sawtooth of the given frequency for 1 s between 0.3 s of silence on each side.
std::string makeSawtoothTone(const std::string& dir, int frequency);
// A sawtooth sweeping exponentially from 80 Hz to 500 Hz over 2 s (or back), padded likewise.
std::string makeGlide(const std::string& dir, bool rising);
// The known pitch in semitones of the glide at a time (seconds from the file's start).
float glideSemitone(double seconds, bool rising);
constexpr double toneLead = 0.3;
constexpr double toneSeconds = 1.0;
constexpr double glideSeconds = 2.0;

// The fable "The North Wind and the Sun" read by espeak-ng with the voice ("" for the default),
// times times in a row, cut to at most maxSeconds.
std::string makeFableSpeech(const std::string& dir, const std::string& voice, int times, double maxSeconds);

// Pitch in semitones (0: unvoiced) at the given times, by praat's autocorrelation method.
std::vector<float> praatPitchAt(const std::string& wav, const std::vector<double>& seconds);
// aubiopitch's yin lines over 640-sample windows every 160 samples: (time, semitones; 0 unvoiced).
std::vector<std::pair<double, float>> aubioPitchLines(const std::string& wav);

// The frames of a pitch tracker at 16 kHz: frame i covers window samples from i * hop.
struct frameClock {
  int hop;
  int window;
  double middle(int i) const { return (i * hop + window / 2) / 16000.0; }
};
// aubiopitch prints line k at k * 10 ms, some way past the middle of the window it analysed. The
// offset is the whole millisecond that best fits the rising glide's known pitch (made in dir) at
// the middles of the frames.
double aubioOffset(const std::string& dir, const frameClock& frames);

struct toolAgreement {
  int frames = 0, nearPraat = 0, nearAubio = 0;
  void add(const toolAgreement& other);
};
// Frames that ours, praat and aubiopitch all call voiced (with both neighbours too, when asked),
// and how many of them lie within half a semitone of each tool. praat holds one value per frame,
// taken at the frame's middle; aubiopitch's line is the one nearest the middle plus the offset.
toolAgreement compareWithTools(const std::vector<float>& ours, const std::vector<float>& praat,
                               const std::vector<std::pair<double, float>>& aubio, double offset,
                               const frameClock& frames, bool needVoicedNeighbours);

}  // namespace testsupport
