// Whole-wave pitch of 60 s of espeak-ng speech (16 kHz, 16-bit), timed in process, beside praat's
// autocorrelation pitch and aubiopitch's yin run as processes on the same file. Counters give
// the seconds spent in the pitch functions and in the path, and the ratios to the two tools.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "pitch.h"
#include "speechBench.h"
#include "testSupport.h"

namespace {

using namespace benchsupport;

ptParam benchParam(int pfType) {
  ptParam prm;
  ptParamSet(prm, 16000, 16, pfType, "");
  return prm;
}

// Seconds of the path alone: the candidates of every frame from the final rows, chosen run by run.
double pathSeconds(ptParam prm) {
  const std::vector<int>& wave = speech();
  prm.volThresholding = prm.clarityThresholding = 0;
  std::vector<float> pitch, rows;
  const int frameCount = wave2pitch(wave.data(), static_cast<int>(wave.size()), prm, pitch, nullptr, &rows, nullptr);
  std::vector<std::vector<pitchCandidate>> candidates(frameCount);
  std::vector<int> lags(prm.pfLen);
  for (int t = 0; t < frameCount; ++t) {
    const float* row = rows.data() + static_cast<size_t>(t) * prm.pfLen;
    int count = pf2candidates(row, prm.pfLen, prm, lags.data());
    for (int k = 0; k < count; ++k) candidates[t].push_back({lags[k], row[lags[k]], -1, 0});
  }
  std::vector<pitchFrame> frames;
  for (auto& c : candidates) frames.push_back({static_cast<int>(c.size()), -1, c.data()});
  auto start = clockType::now();
  for (int k = 0; k < frameCount;) {
    if (frames[k].count == 0) {
      ++k;
      continue;
    }
    int j = k;
    while (j < frameCount && frames[j].count > 0) ++j;
    pitchPathDp(frames.data() + k, j - k, prm, pitch.data() + k);
    k = j;
  }
  return secondsSince(start);
}

double pitchFunctionSeconds(const ptParam& prm) {
  const std::vector<int>& wave = speech();
  const int frameCount = (static_cast<int>(wave.size()) - prm.overlap) / (prm.frameSize - prm.overlap);
  std::vector<float> rows(static_cast<size_t>(frameCount) * prm.pfLen);
  auto start = clockType::now();
  wave2pf(wave.data(), static_cast<int>(wave.size()), prm.frameSize, prm.overlap, prm.pfLen, prm.pfType,
          prm.pfType == 0 ? 2 : 1, rows.data());
  return secondsSince(start);
}

void BM_wave2pitch(benchmark::State& state) {
  const std::vector<int>& wave = speech();
  const ptParam defaults = benchParam(static_cast<int>(state.range(0)));
  std::vector<float> pitch;
  double total = 0;
  for (auto _ : state) {
    ptParam prm = defaults;
    auto start = clockType::now();
    testsupport::StdoutCapture quiet;
    wave2pitch(wave.data(), static_cast<int>(wave.size()), prm, pitch, nullptr, nullptr, nullptr);
    total += secondsSince(start);
    benchmark::DoNotOptimize(pitch.data());
  }
  const double perRun = total / static_cast<double>(state.iterations());
  state.counters["pitchFunctions_s"] = pitchFunctionSeconds(defaults);
  state.counters["path_s"] = pathSeconds(defaults);
  state.counters["wave2pitch_s"] = perRun;
  state.counters["praat_s"] = praatSeconds();
  state.counters["aubiopitch_s"] = aubioSeconds();
  state.counters["vsPraat"] = perRun / praatSeconds();
  state.counters["vsAubiopitch"] = perRun / aubioSeconds();
  state.SetLabel(state.range(0) == 1 ? "ACF defaults" : "AMDF preset");
}
BENCHMARK(BM_wave2pitch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
