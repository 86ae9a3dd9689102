// Readers and writers of text files, the sort with companion indexes and the replacement.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fileUtil.h"
#include "sortWithIndex.h"
#include "stringUtil.h"

namespace {

// The scratch directory is set by the build.
const std::string kScratch = BENCH_SCRATCH_DIR;
// 20 << 20 = 20,971,520 bytes.
constexpr size_t kFileBytes = 20 << 20;

// A file of about 20 MB of short key=value lines with a TAB field, ending in LF or CR LF.
// Written once and reused by every benchmark that reads it.
const std::string& sampleFile(bool crlf) {
  // Index 0 holds the LF file and index 1 the CR LF file. An empty path means that file has not
  // been written yet in this process.
  static std::string paths[2];
  std::string& path = paths[crlf];
  if (!path.empty()) return path;
  std::filesystem::create_directories(kScratch);
  path = kScratch + (crlf ? "/lines-crlf.txt" : "/lines-lf.txt");
  std::string text;
  text.reserve(kFileBytes + 100);
  // Stops at the first line that reaches kFileBytes, so the reserve's extra 100 bytes cover the
  // overshoot. For i = 3 the line is "key3 = value\t21 % note".
  for (int i = 0; text.size() < kFileBytes; ++i) {
    text += "key" + std::to_string(i) + " = value\t" + std::to_string(i * 7) + " % note";
    text += crlf ? "\r\n" : "\n";
  }
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  return path;
}

void setBytes(benchmark::State& state, const std::string& path) {
  // Reports throughput: 10 iterations over a 20 MiB file count 200 MiB.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_strVecRead(benchmark::State& state) {
  // A range of 0 or 1 converts to the bool that picks the LF or the CR LF file.
  const std::string& path = sampleFile(state.range(0));
  // Declared outside the loop, so each call receives the vector the previous call filled.
  std::vector<std::string> lines;
  for (auto _ : state) {
    strVecRead(path.c_str(), lines, 0);
    benchmark::DoNotOptimize(lines.data());
  }
  setBytes(state, path);
}
BENCHMARK(BM_strVecRead)->ArgName("crlf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_tableRead(benchmark::State& state) {
  const std::string& path = sampleFile(state.range(0));
  for (auto _ : state) {
    strTable table = tableRead(path.c_str());
    benchmark::DoNotOptimize(table.data());
  }
  setBytes(state, path);
}
BENCHMARK(BM_tableRead)->ArgName("crlf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_keyValueRead(benchmark::State& state) {
  const std::string& path = sampleFile(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> keys, values;
    keyValueRead(path.c_str(), keys, values);
    benchmark::DoNotOptimize(values.data());
  }
  setBytes(state, path);
}
BENCHMARK(BM_keyValueRead)->ArgName("crlf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_strVecWrite(benchmark::State& state) {
  std::filesystem::create_directories(kScratch);
  // The million lines are built before the loop, so only the writing is timed.
  std::vector<std::string> lines(1000000);
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = "line " + std::to_string(i) + "\tfield";
  std::string path = kScratch + "/written.txt";
  for (auto _ : state) strVecWrite(path.c_str(), lines);
  // Uses the size of the file left by the last iteration.
  setBytes(state, path);
}
BENCHMARK(BM_strVecWrite)->Unit(benchmark::kMillisecond);

// The values 0 to 2 match DenseRange(0, 2) and the ArgName below.
enum class Order { random, manyTies, descending };

void BM_floatQuickSortWithIndex(benchmark::State& state) {
  auto order = static_cast<Order>(state.range(0));
  // The fixed seed gives the same data on every run.
  std::mt19937 rng(1);
  std::vector<float> source(100000);
  for (size_t i = 0; i < source.size(); ++i) {
    if (order == Order::random) source[i] = std::uniform_real_distribution<float>(-100, 100)(rng);
    // Only 20 distinct values, about 5,000 copies of each.
    if (order == Order::manyTies) source[i] = static_cast<float>(rng() % 20);
    // Counts down from 100000 to 1.
    if (order == Order::descending) source[i] = static_cast<float>(source.size() - i);
  }
  std::vector<float> values;
  std::vector<int> indexes(source.size());
  for (auto _ : state) {
    // The sort works in place, so each iteration needs a fresh copy and indexes reset to 0 to n-1.
    // That setup is kept out of the time.
    state.PauseTiming();
    values = source;
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<int>(i);
    state.ResumeTiming();
    // The bounds are inclusive: 0 to size - 1.
    floatQuickSortWithIndex(values, 0, static_cast<int>(values.size()) - 1, indexes);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_floatQuickSortWithIndex)
    ->ArgName("random0_ties1_descending2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

void BM_strReplaceAll(benchmark::State& state) {
  std::string text;
  while (text.size() < (1 << 20)) text += "ab-cd-ef ";
  for (auto _ : state) {
    // The copy of about 1 MiB falls inside the timed loop.
    std::string s = text;
    strReplaceAll(s, "-", "--");
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_strReplaceAll)->Unit(benchmark::kMillisecond);

}  // namespace
