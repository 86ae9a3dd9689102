// CMel::wave2mfcc on 60 s of speech with noise at 16 kHz, against sphinx_fe converting the same
// samples from a WAVE file (or, without sphinx_fe, against the numpy reference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "CMel.h"
#include "mfccReference.h"
#include "speechFixture.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Wall time of one call in seconds, from the steady clock, so a change of the system clock during
// the run cannot skew it.
double secondsOf(const std::function<void()>& action) {
  auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median wall time of sphinx_fe with the options that match the default configuration.
double sphinxFeSeconds(const std::string& wavePath, const std::string& outPath) {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    times.push_back(secondsOf([&] {
      runProcess({"sphinx_fe", "-i", wavePath, "-o", outPath, "-mswav", "yes", "-samprate", "16000", "-nfilt", "26",
                  "-lowerf", "0", "-upperf", "8000", "-wlen", "0.02", "-frate", "100", "-nfft", "512", "-alpha",
                  "0.975", "-lifter", "22", "-ncep", "13", "-dither", "no", "-remove_noise", "no", "-remove_silence",
                  "no", "-round_filters", "no", "-unit_area", "no", "-transform", "htk", "-ofmt", "text"});
    }));
  }
  // After sorting five runs, index 5 / 2 = 2 is the middle time, so one outlying run of the whole
  // process, start-up included, does not move the result.
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_wave2mfcc60s(benchmark::State& state) {
  if (!toolAvailable("espeak-ng") || !toolAvailable("sox")) {
    state.SkipWithError("espeak-ng and sox make the input");
    return;
  }
  constexpr int RATE = 16000;
  // The generated audio is cut, or padded with zero samples, to exactly 60 * 16000 = 960000
  // samples, so every run measures the same length.
  std::vector<int> samples = noisySpeech(RATE, 60);
  samples.resize(60 * RATE);
  ScratchDir dir;
  // One empty configuration file goes both to wave2mfcc and to the numpy reference below, so both
  // sides read the same settings.
  const std::string config = dir.file("default.cfg");
  writeFile(config, "");

  double total = 0;
  int frames = 0, vecSize = 0;
  for (auto _ : state) {
    total += secondsOf([&] {
      // A fresh CMel in each iteration, so its construction is timed too and nothing computed in
      // one iteration is reused by the next.
      CMel mel;
      mel.wave2mfcc(samples.data(), RATE, 16, static_cast<int>(samples.size()), config.c_str(), &frames, &vecSize);
      benchmark::DoNotOptimize(mel.features());
    });
  }
  const double ours = total / static_cast<double>(state.iterations());
  state.counters["frames"] = frames;
  state.counters["CMel_ms"] = ours * 1e3;
  state.counters["us_per_frame"] = ours * 1e6 / frames;

  if (toolAvailable("sphinx_fe")) {
    // Writing the WAVE file lies outside the timed part; only the sphinx_fe runs are measured.
    writeWave16(dir.file("speech.wav"), samples, RATE);
    const double theirs = sphinxFeSeconds(dir.file("speech.wav"), dir.file("speech.txt"));
    state.counters["sphinx_fe_ms"] = theirs * 1e3;
    state.counters["ratio_CMel_to_sphinx_fe"] = ours / theirs;
  } else {
    // The reference is timed once, not as a median of several runs.
    const double theirs = secondsOf([&] { mfccReference(config, RATE, 16, samples); });
    state.counters["numpy_ms"] = theirs * 1e3;
    state.counters["ratio_CMel_to_numpy"] = ours / theirs;
  }
}
BENCHMARK(BM_wave2mfcc60s)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
