// The readers of the English model set and word list against the readers they replaced, side by
// side in one run on ../shared/data/english; skipped when it is absent.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "formerMacReader.h"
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

}  // namespace

BENCHMARK_CAPTURE(BM_ReadMac, former, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMac, current, false)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
