// The readers of the English model set and word list against the readers they replaced, side by
// side in one run on ../shared/data/english; skipped when it is absent.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "dict.h"
#include "formerMacReader.h"
#include "formerWpaReader.h"
#include "macro.h"

namespace fs = std::filesystem;

namespace {

std::string sharedFile(const char* name) {
  fs::path path = fs::path(PROJECT_ROOT_DIR) / "../shared/data/english" / name;
  return fs::exists(path) ? path.string() : std::string();
}

void BM_ReadMac(benchmark::State& state, bool former) {
  const std::string path = sharedFile("english-biphones.mac");
  if (path.empty()) {
    state.SkipWithError("../shared/data/english is absent");
    return;
  }
  for (auto _ : state) {
    if (former) {
      benchmark::DoNotOptimize(formerMac::loadMacro(path.c_str()));
    } else {
      macroClass models;
      models.loadMacro(path.c_str(), 1);
      benchmark::DoNotOptimize(models.m_model.get());
    }
  }
}

// Each result is made and destroyed within the iteration.
void BM_ReadWpa(benchmark::State& state, bool former) {
  const std::string path = sharedFile("english.wpa");
  if (path.empty()) {
    state.SkipWithError("../shared/data/english is absent");
    return;
  }
  for (auto _ : state) {
    if (former) {
      std::vector<formerWpaEntry> entries;
      formerWpaRead(path.c_str(), entries);
      benchmark::DoNotOptimize(entries.data());
    } else {
      dictClass dict;
      dict.wpaRead(path.c_str(), "english");
      benchmark::DoNotOptimize(dict.m_wpa.data());
    }
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReadMac, former, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMac, current, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWpa, former, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWpa, current, false)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
