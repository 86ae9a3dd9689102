#pragma once
#include <string>
#include <vector>

// Recordings made at test time by espeak-ng and sox.
namespace testsupport {

struct SpeechRecording {
  std::string path;    // 22050 Hz mono 16-bit WAVE
  double speechBegin;  // seconds
  double speechEnd;
};

// "one two three four" spoken by espeak-ng, its own silence cut and then padded with 0.5 s
// before and 0.8 s after; made in dir.
SpeechRecording makeSpeechRecording(const std::string& dir);
// The samples of an audio file as sox converts them to 16-bit mono at the given rate.
std::vector<int> soxSamples(const std::string& path, int rate);

}  // namespace testsupport
