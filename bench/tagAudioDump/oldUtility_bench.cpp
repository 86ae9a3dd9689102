/*
 * Benchmarks older utility functions. prepareOldUtilityCases must run first, because it sets
 * g_tree, the folder the listing and find benchmarks walk. It builds the tree once behind a marker
 * file. printFindRatio then compares the listing against find using the collected seconds, looked
 * up by benchmark name.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "benchRun.h"
#include "fileListRecursive.h"
#include "folderTree.h"
#include "oldUtilityBench.h"
#include "oldVectors.h"
#include "pitchSearch.h"

namespace {

// Root of the benchmark tree, empty until prepareOldUtilityCases sets it.
std::string g_tree;

// A smooth pitch-like contour of n values with a little noise.
std::vector<double> contour(int n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<double> v(static_cast<size_t>(n));
  // Values are 60 plus a sine of amplitude 5 with a period of about 126 samples, plus noise from 0
  // to 0.99; the same seed always gives the same contour.
  for (int i = 0; i < n; ++i) v[i] = 60 + 5 * std::sin(i * 0.05) + static_cast<double>(rng() % 100) / 100;
  return v;
}

// Standard output goes to /dev/null for a scope.
class SilentStdout {
 public:
  // Flushing first sends earlier buffered output to the real stdout; the saved descriptor lets the
  // destructor restore it.
  SilentStdout() {
    fflush(stdout);
    m_saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~SilentStdout() {
    fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
  }

 private:
  int m_saved;
};

void BM_fileListRecursive(benchmark::State& state, const char* ext) {
  size_t listed = 0;
  for (auto _ : state) {
    std::vector<std::string> paths;
    oldUtility::fileListRecursive(paths, g_tree, ext);
    // Only the last iteration's count is reported, as the "paths" counter.
    listed = paths.size();
  }
  state.counters["paths"] = static_cast<double>(listed);
}

void BM_find(benchmark::State& state) {
  for (auto _ : state) {
    // find's listing goes to /dev/null, and a nonzero exit skips the case.
    if (run({"find", g_tree}, "/dev/null") != 0) state.SkipWithError("find failed");
  }
}

// find without descending into hidden folders, which the listing does not search either.
void BM_findPruned(benchmark::State& state) {
  for (auto _ : state) {
    // With -mindepth 1 the root is neither name-tested nor printed, and each hidden entry below it
    // is pruned instead of printed.
    if (run({"find", g_tree, "-mindepth", "1", "-name", ".*", "-prune", "-o", "-print"}, "/dev/null") != 0) {
      state.SkipWithError("find failed");
    }
  }
}

void BM_bestShiftSearch(benchmark::State& state) {
  std::vector<double> a = contour(300, 1);
  std::vector<double> b = contour(3000, 2);
  // The method is the benchmark argument, 1 or 2 as registered below.
  auto method = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double shift;
    int position;
    benchmark::DoNotOptimize(oldUtility::bestShiftSearch(a.data(), 300, b.data(), 3000, method, shift, position));
  }
}

void BM_pitchShiftSearch(benchmark::State& state) {
  constexpr int kSteps = 40;
  std::vector<double> query = contour(300, 3);
  std::vector<double> reference = contour(600, 4);
  std::vector<double> distances(kSteps), shifts(kSteps), work1(600), work2(600);
  // The search writes to stdout, so stdout is silenced for the whole benchmark and restored when
  // it ends.
  SilentStdout silent;
  for (auto _ : state) {
    int best;
    benchmark::DoNotOptimize(oldUtility::pitchShiftSearch(query.data(), 300, reference.data(), 600, 0.5, 2.0, kSteps,
                                                          1, distances.data(), shifts.data(), work1.data(),
                                                          work2.data(), best, 1e9));
  }
}

void BM_vecRemoveHoles(benchmark::State& state) {
  constexpr int kSize = 1000000;
  std::mt19937 rng(5);
  std::vector<double> original(kSize);
  // Parity picks -1 for about half the entries and 0 to 999 for the rest.
  for (double& v : original) v = rng() % 2 == 0 ? -1.0 : static_cast<double>(rng() % 1000);
  std::vector<double> v;
  for (auto _ : state) {
    // The copy is left out of the timing, so every iteration starts from the same input.
    state.PauseTiming();
    v = original;
    state.ResumeTiming();
    oldUtility::vecRemoveHoles(v.data(), kSize);
    benchmark::DoNotOptimize(v.data());
  }
}

BENCHMARK_CAPTURE(BM_fileListRecursive, all, "*")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_fileListRecursive, wav, "wav")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_findPruned)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bestShiftSearch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pitchShiftSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_vecRemoveHoles)->Unit(benchmark::kMillisecond);

}  // namespace

void prepareOldUtilityCases(const std::string& cacheDir) {
  g_tree = cacheDir + "/tree";
  std::string done = cacheDir + "/tree.ready";
  struct stat st;
  // The marker exists only after a complete build, so its presence skips the work.
  if (stat(done.c_str(), &st) == 0) return;
  mkdir(cacheDir.c_str(), 0755);
  std::string partial = cacheDir + "/tree.partial";
  // Leftovers of an interrupted build and any older tree are removed first.
  run({"rm", "-rf", partial, g_tree});
  mkdir(partial.c_str(), 0755);
  // No hidden names: find and the listing then walk the same entries.
  testsupport::FolderTree(partial).random(2024, 300, 50000, false);
  // The tree gets its final name only once whole, and then the marker is written; an interrupted
  // build leaves no marker, so the next run rebuilds it.
  rename(partial.c_str(), g_tree.c_str());
  if (FILE* f = fopen(done.c_str(), "w")) fclose(f);
}

void printFindRatio(const std::map<std::string, double>& seconds) {
  // The names carry the /real_time suffix that UseRealTime adds. A ratio is printed only when both
  // results exist and find's time is positive; for example, 0.30 s over 0.15 s prints 2.000.
  auto listing = seconds.find("BM_fileListRecursive/all/real_time");
  for (const char* name : {"BM_find/real_time", "BM_findPruned/real_time"}) {
    auto find = seconds.find(name);
    if (listing != seconds.end() && find != seconds.end() && find->second > 0) {
      printf("ratio fileListRecursive / %s = %.3f (goal: at most 2)\n", name, listing->second / find->second);
    }
  }
}
