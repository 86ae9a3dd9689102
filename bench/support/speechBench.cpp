/*
 * Makes the benchmark speech file once and loads its samples once, both on first use. It times
 * external processes as the best of three runs, and times praat and aubiopitch on that file once
 * per process.
 */
#include "speechBench.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "pitchFixtures.h"
#include "speechFixtures.h"
#include "testSupport.h"

namespace benchsupport {

double secondsSince(const clockType::time_point& start) {
  return std::chrono::duration<double>(clockType::now() - start).count();
}

const std::string& speechFile() {
  static const std::string path = [] {
    std::string dir = std::string(SPEECH_BENCH_CACHE_DIR);
    std::filesystem::create_directories(dir);
    std::string wav = dir + "/fable_default.wav";
    // The file is made only when absent, so later runs reuse it from the cache folder.
    if (!std::filesystem::exists(wav)) testsupport::makeFableSpeech(dir, "", 2, 60);
    return wav;
  }();
  return path;
}

const std::vector<int>& speech() {
  static const std::vector<int> wave = testsupport::soxSamples(speechFile(), 16000);
  return wave;
}

// Any nonzero exit returns -1 at once and discards the times already taken.
double processSeconds(const std::vector<std::string>& argv, const std::string& workDir) {
  double best = 1e9;
  for (int k = 0; k < 3; ++k) {
    auto start = clockType::now();
    testsupport::ProcessResult r = testsupport::runProcess(argv, workDir);
    double s = secondsSince(start);
    if (r.status != 0) return -1;
    best = std::min(best, s);
  }
  return best;
}

double praatSeconds() {
  static const double seconds = [] {
    std::string times = speechFile() + ".times.txt";
    FILE* f = fopen(times.c_str(), "w");
    // Frames fall every 160 samples (10 ms), each time at sample i*160+320. For 960000 samples
    // this gives (960000-480)/160 = 5997 frames, the first at 0.02 s.
    int frames = (static_cast<int>(speech().size()) - 480) / 160;
    for (int i = 0; i < frames; ++i) fprintf(f, "%.17g\n", (i * 160 + 320) / 16000.0);
    fclose(f);
    return processSeconds({"praat", "--run", testsupport::projectRoot() + "/tests/support/pitch.praat", speechFile(), times});
  }();
  return seconds;
}

double aubioSeconds() {
  static const double seconds =
      processSeconds({"aubiopitch", "-i", speechFile(), "-p", "yin", "-B", "640", "-H", "160", "-u", "midi"});
  return seconds;
}

}  // namespace benchsupport
