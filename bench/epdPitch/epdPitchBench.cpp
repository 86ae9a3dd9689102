// epdPitch on 60 s of espeak-ng speech (16 kHz, 16-bit): the program as a process in a scratch
// folder and wavFile2pitch in process, beside praat's autocorrelation pitch and aubiopitch's yin
// run as processes on the same file. Counters give the seconds of the difference rows and of the
// path over the whole file as one segment, and the ratios of the program to the two tools.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include "amdf.h"
#include "amdfPath.h"
#include "pitchParam.h"
#include "speechBench.h"
#include "testSupport.h"
#include "wavFile2pitch.h"

namespace {

using namespace benchsupport;

double programSeconds() {
  static const double seconds = [] {
    testsupport::ScratchDir dir;
    return processSeconds({EPDPITCH_PROGRAM, speechFile()}, dir.path());
  }();
  return seconds;
}

// The whole recording as one segment: its difference rows, then its path; best of three each.
void wholeFileParts(double& rowsSeconds, double& pathSeconds) {
  const std::vector<int>& wave = speech();
  epdpitch::pitchParam prm;
  epdpitch::pitchParamInitDefault(prm, 16000, 16);
  const std::vector<int> lags = epdpitch::pitchCandidateLags(256, prm);
  rowsSeconds = pathSeconds = 1e9;
  for (int k = 0; k < 3; ++k) {
    auto start = clockType::now();
    std::vector<int> rows = epdpitch::frames2amdf(wave.data(), static_cast<int>(wave.size()), 512, 192);
    rowsSeconds = std::min(rowsSeconds, secondsSince(start));
    epdpitch::amdfPath path;
    start = clockType::now();
    epdpitch::amdfDpPath(rows.data(), 256, static_cast<int>(rows.size() / 256), lags, prm, path);
    pathSeconds = std::min(pathSeconds, secondsSince(start));
    benchmark::DoNotOptimize(path.chosenLag.data());
  }
}

void BM_epdPitch(benchmark::State& state) {
  const std::string wav = speechFile();
  testsupport::ScratchDir dir;
  const std::string home = get_current_dir_name();
  if (chdir(dir.path().c_str()) != 0) {
    state.SkipWithError("cannot enter the scratch folder");
    return;
  }
  std::vector<double> pitch;
  double total = 0;
  for (auto _ : state) {
    auto start = clockType::now();
    testsupport::StdoutCapture quiet;
    bool failed = false;
    epdpitch::wavFile2pitch(pitch, wav.c_str(), failed);
    total += secondsSince(start);
    benchmark::DoNotOptimize(pitch.data());
  }
  if (chdir(home.c_str()) != 0) state.SkipWithError("cannot leave the scratch folder");
  double rowsSeconds = 0, pathSeconds = 0;
  wholeFileParts(rowsSeconds, pathSeconds);
  state.counters["wavFile2pitch_s"] = total / static_cast<double>(state.iterations());
  state.counters["amdfRows_s"] = rowsSeconds;
  state.counters["path_s"] = pathSeconds;
  state.counters["epdPitch_s"] = programSeconds();
  state.counters["praat_s"] = praatSeconds();
  state.counters["aubiopitch_s"] = aubioSeconds();
  state.counters["vsPraat"] = programSeconds() / praatSeconds();
  state.counters["vsAubiopitch"] = programSeconds() / aubioSeconds();
}
BENCHMARK(BM_epdPitch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
