// The signal front end on long recordings: resampling, frame volumes, volume check and end points
// on 5 minutes of 44.1 kHz noise (timed beside sox doing the same resampling), and spectral
// subtraction of 60 s at 16 kHz.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "epdByVol.h"
#include "linearResample.h"
#include "signalGenerators.h"
#include "specSubtraction.h"
#include "volumeCheck.h"

namespace {

const int kSourceRate = 44100;

// Seeded pink noise with 30 s of digital silence in the middle: constant frames are the worst
// case for a median by selection around the first element.
std::vector<int> longRecording(int seconds, int rate) {
  std::vector<int> wave = testsupport::pinkNoise(seconds * rate, 12000, 2024);
  std::fill(wave.begin() + 60 * rate, wave.begin() + 90 * rate, 0);
  return wave;
}

struct ChainResult {
  int code;
  size_t segments;
};

ChainResult resampleCheckAndDetect(const std::vector<int>& wave) {
  int srcLen = static_cast<int>(wave.size());
  int dstLen = static_cast<int>(static_cast<int64_t>(srcLen - 1) * 16000 / kSourceRate + 1);
  std::vector<int> resampled(dstLen);
  linearResample(wave.data(), srcLen, kSourceRate, 16000, resampled.data(), dstLen);
  std::vector<int> volumes = volumeCheckFrameVolumes(resampled.data(), dstLen);
  int code = volumeCheck(resampled.data(), dstLen, volumes, nullptr);
  epdParam prm;
  epdParamSet(16000, prm);
  return {code, epdByVolHod(resampled.data(), dstLen, 16000, prm).size()};
}

double secondsOf(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Stereo 16-bit WAVE of the recording (both channels alike) for sox, made by sox from raw bytes.
std::string stereoWaveFor(const std::vector<int>& wave, const std::string& dir) {
  std::string raw = dir + "/in.raw", wav = dir + "/in.wav";
  FILE* f = fopen(raw.c_str(), "wb");
  if (f == nullptr) return "";
  for (int v : wave) {
    unsigned char b[4] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                          static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF)};
    fwrite(b, 1, 4, f);
  }
  fclose(f);
  std::string cmd = "sox -t raw -r 44100 -e signed -b 16 -c 2 '" + raw + "' '" + wav + "'";
  return std::system(cmd.c_str()) == 0 ? wav : "";
}

void BM_ResampleCheckDetect5min(benchmark::State& state) {
  std::vector<int> wave = longRecording(300, kSourceRate);
  std::string dir = (std::filesystem::temp_directory_path() / "audio_bench_XXXXXX").string();
  bool haveDir = mkdtemp(dir.data()) != nullptr;
  std::string wav = haveDir ? stereoWaveFor(wave, dir) : "";
  double ours = 0, sox = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ChainResult r = resampleCheckAndDetect(wave);
    benchmark::DoNotOptimize(r);
    double t = secondsOf(start);
    state.SetIterationTime(t);
    ours += t;
    if (!wav.empty()) {
      start = std::chrono::steady_clock::now();
      std::string cmd = "sox '" + wav + "' -r 16000 -c 1 '" + dir + "/out.wav'";
      if (std::system(cmd.c_str()) != 0) wav.clear();
      sox += secondsOf(start);
    }
  }
  double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  if (!wav.empty()) {
    state.counters["sox_s"] = sox / n;
    state.counters["ratio_vs_sox"] = ours / sox;
  } else {
    state.SetLabel("sox unavailable: no ratio");
  }
  if (haveDir) std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResampleCheckDetect5min)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SpecSubtraction60s(benchmark::State& state) {
  std::vector<int> wave = testsupport::pinkNoise(60 * 16000, 8000, 7);
  std::vector<int> t = testsupport::tone(440, 16000, 60 * 16000, 4000);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] += t[i];
  for (auto _ : state) benchmark::DoNotOptimize(specSubtraction(wave, 16000));
}
BENCHMARK(BM_SpecSubtraction60s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
