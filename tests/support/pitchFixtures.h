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

}  // namespace testsupport
