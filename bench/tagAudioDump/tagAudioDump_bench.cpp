// Wall-clock time of tagAudioDump against ffmpeg decoding the same 10-minute Nellymoser FLV, and
// of flvDecode alone; with the cases of the older utility functions (oldUtilityBench.h). Prints
// the ratio tagAudioDump / ffmpeg (the goal is at most 1.0) and the ratio of the folder listing
// to find.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchRun.h"
#include "flvimpl.h"
#include "oldUtilityBench.h"

namespace {

// The cache directory is set by the build. The FLV, the tool's WAV and ffmpeg's raw output all go
// there.
const std::string kCache = BENCH_CACHE_DIR;
const std::string kFlv = kCache + "/long.flv";

void makeFlvOnce() {
  struct stat st;
  // Any existing long.flv is reused, so generation happens only on the first run.
  if (stat(kFlv.c_str(), &st) == 0) return;
  // The result is not checked. An existing directory makes mkdir fail without harm.
  mkdir(kCache.c_str(), 0755);
  std::string source = kCache + "/long.wav";
  std::string partial = kCache + "/partial.flv";
  // Synthesizes 600 s of pink noise at 22050 Hz, mono, 16 bits, then encodes it to Nellymoser FLV.
  // The || chain stops at the first failing step. Only a successful rename produces long.flv, so
  // an interrupted encode leaves nothing that the stat above would accept.
  if (run({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", source, "synth", "600", "pinknoise", "vol", "0.5"}) != 0 ||
      run({"ffmpeg", "-v", "error", "-y", "-i", source, "-ar", "22050", "-ac", "1", "-c:a", "nellymoser", "-f", "flv",
           partial}) != 0 ||
      rename(partial.c_str(), kFlv.c_str()) != 0) {
    // main calls this before any benchmark runs, and the exception is not caught there, so it ends
    // the program.
    throw std::runtime_error("cannot make " + kFlv + " with sox and ffmpeg");
  }
  // The WAV is only an intermediate file. It is kept when a step fails.
  unlink(source.c_str());
}

void BM_tagAudioDump(benchmark::State& state) {
  for (auto _ : state) {
    // A non-zero exit marks the run as errored instead of reporting a time.
    if (run({TAGAUDIODUMP_PATH, kFlv, kCache + "/tool.wav"}, "/dev/null") != 0) state.SkipWithError("tagAudioDump failed");
  }
}

void BM_ffmpeg(benchmark::State& state) {
  for (auto _ : state) {
    // Decodes to raw signed 16-bit little-endian PCM on standard output.
    if (run({"ffmpeg", "-v", "error", "-i", kFlv, "-f", "s16le", "-"}, kCache + "/ffmpeg.raw") != 0) {
      state.SkipWithError("ffmpeg failed");
    }
  }
}

void BM_flvDecode(benchmark::State& state) {
  for (auto _ : state) {
    int count = 0;
    // Times decoding in this process, with no child process to start.
    short* samples = flvDecode(kFlv.c_str(), nullptr, nullptr, &count, nullptr);
    benchmark::DoNotOptimize(samples);
    // Freed each iteration, so memory does not grow over the five iterations.
    flvFree(samples);
  }
}

// Uses real time because the work of the first two cases runs in child processes. The options add
// "/iterations:5/real_time" to the names that main looks up.
BENCHMARK(BM_tagAudioDump)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ffmpeg)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_flvDecode)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Keeps the wall-clock time per iteration of each benchmark beside the console report.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Per-iteration wall time in seconds: 5 iterations taking 10 s in all give 2.0.
      if (r.iterations > 0) seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  makeFlvOnce();
  prepareOldUtilityCases(kCache);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // These keys must match the registered names. Changing Iterations or UseRealTime drops the ratio
  // line without any message.
  auto tool = reporter.seconds.find("BM_tagAudioDump/iterations:5/real_time");
  auto ffmpeg = reporter.seconds.find("BM_ffmpeg/iterations:5/real_time");
  if (tool != reporter.seconds.end() && ffmpeg != reporter.seconds.end() && ffmpeg->second > 0) {
    // For example, 1.8 s against 2.0 s prints 0.900.
    printf("ratio tagAudioDump / ffmpeg = %.3f (goal: at most 1.0)\n", tool->second / ffmpeg->second);
  }
  printFindRatio(reporter.seconds);
  benchmark::Shutdown();
  return 0;
}
