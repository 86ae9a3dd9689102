// The signal front end on long recordings: reading, preparation (downmix, resampling, volume
// check, noise decision, mean removal) and end points of a 5-minute 44.1 kHz stereo WAVE file
// (timed beside sox resampling the same file), and spectral subtraction of 60 s at 16 kHz.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audioRead.h"
#include "epdByVol.h"
#include "recogTask.h"
#include "signalGenerators.h"
#include "specSubtraction.h"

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
  size_t warnings;
  size_t segments;
};

ChainResult readPrepareAndDetect(const std::string& wav) {
  int rate = 0, bits = 0, channels = 0;
  std::vector<int> samples = audioRead(wav.c_str(), rate, bits, channels);
  recogParam param;
  mlfClass result;
  recogTaskClass().wavePreprocess(samples, rate, bits, channels, param, result);
  epdParam prm;
  epdParamSet(16000, prm);
  return {result.m_warningMessage.size(), epdByVolHod(samples.data(), static_cast<int>(samples.size()), 16000, prm).size()};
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

void BM_ReadPrepareDetect5min(benchmark::State& state) {
  std::vector<int> wave = longRecording(300, kSourceRate);
  std::string dir = (std::filesystem::temp_directory_path() / "audio_bench_XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string wav = stereoWaveFor(wave, dir);
  if (wav.empty()) {
    state.SkipWithError("sox cannot make the stereo WAVE file");
    std::filesystem::remove_all(dir);
    return;
  }
  double ours = 0, sox = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ChainResult r = readPrepareAndDetect(wav);
    benchmark::DoNotOptimize(r);
    double t = secondsOf(start);
    state.SetIterationTime(t);
    ours += t;
    start = std::chrono::steady_clock::now();
    std::string cmd = "sox '" + wav + "' -r 16000 -c 1 '" + dir + "/out.wav'";
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("sox failed");
      break;
    }
    sox += secondsOf(start);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["sox_s"] = sox / n;
  state.counters["ratio_vs_sox"] = ours / sox;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadPrepareDetect5min)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SpecSubtraction60s(benchmark::State& state) {
  std::vector<int> wave = testsupport::pinkNoise(60 * 16000, 8000, 7);
  std::vector<int> t = testsupport::tone(440, 16000, 60 * 16000, 4000);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] += t[i];
  for (auto _ : state) benchmark::DoNotOptimize(specSubtraction(wave, 16000));
}
BENCHMARK(BM_SpecSubtraction60s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
