#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testSupport.h"

namespace epdpitchtest {

const char* const outputNames[] = {"volume.txt", "volTh1.txt", "volTh2.txt", "pitch.txt"};

// A run of the built program in dir: its status and console, and each output file's bytes
// (nullopt when the run left none, or left a folder of that name).
struct programRun {
  testsupport::ProcessResult process;
  std::map<std::string, std::optional<std::string>> files;
};
programRun runEpdPitch(const std::string& dir, const std::vector<std::string>& args);

// 16 kHz samples of count bursts of a sawtooth of period 80 samples (200 Hz) in digital silence.
// Burst k fills frames burstFirstFrame(k) .. burstLastFrame(k) (hop 320, frame 512) and no
// sample of the frames two before or two after, so its segment runs one frame further each way.
std::vector<int> sawtoothBursts(int count);
int burstFirstFrame(int k);
int burstLastFrame(int k);

// The values of a file written with "%f " or "%d ".
std::vector<std::string> fields(const std::string& text);

}  // namespace epdpitchtest
