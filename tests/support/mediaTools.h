#pragma once
// Fixtures made with sox and ffmpeg at test time. Callers check the tools with REQUIRE_TOOL.
#include <string>
#include <vector>

namespace testsupport {

// Runs the command; throws with its output when it does not end with status 0.
void runOrThrow(const std::vector<std::string>& argv);

// A mono 16-bit WAVE at 44100 Hz made by sox: a 100-4000 Hz sweep ("sweep") or a full-scale
// 300 Hz square wave ("square"), of the given seconds.
std::string makeSourceWave(const std::string& dir, const std::string& kind, double seconds = 3);

// The source encoded by ffmpeg's Nellymoser encoder into an FLV at the rate.
std::string makeNellymoserFlv(const std::string& dir, const std::string& source, int rate);

// ffmpeg's float decode of a file, scaled to 16 bits, saturated and truncated toward zero.
std::vector<int> ffmpegDecodeTruncated(const std::string& path);

}  // namespace testsupport
