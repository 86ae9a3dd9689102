#pragma once
#include <chrono>
#include <string>
#include <vector>

// The speech recording of the pitch benchmarks and the tools they are timed against.
namespace benchsupport {

using clockType = std::chrono::steady_clock;
double secondsSince(const clockType::time_point& start);

// 60 s of espeak-ng speech ("The North Wind and the Sun" read twice), a canonical 16 kHz 16-bit
// mono WAVE file made once and kept in the build tree; and its samples.
const std::string& speechFile();
const std::vector<int>& speech();

// Best of three wall-clock runs of a process in workDir (empty: the current folder); -1 when it
// fails.
double processSeconds(const std::vector<std::string>& argv, const std::string& workDir = "");
// praat's autocorrelation pitch (the tests' script, queried every 10 ms) and aubiopitch's yin
// (640-sample windows every 160 samples) on the speech file, each timed once per run.
double praatSeconds();
double aubioSeconds();

}  // namespace benchsupport
