// Loading, lookup and substitution on model sets of realistic size: generated sets of 1500
// models x 3 emitting states x 8 mixtures per stream, one stream or three streams of 13, as mac
// and as macb, with names in ascending, descending and shuffled order; and the real English
// set of ../shared/data/english when it is there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "macro.h"
#include "macroSetGenerator.h"
#include "quietStdout.h"

namespace fs = std::filesystem;

namespace {

// One benchmark input: name is the label after the benchmark prefix, such as "mac/3x13-shuffled"
// or "mac/english-biphones", and path is the file loadMacro reads.
struct benchSet {
  std::string name;
  std::string path;
};

// Peak resident memory of the process, reset before each measured load.
void resetPeakRss() {
  // Writing 5 to clear_refs resets the kernel's VmHWM high-water mark to the current resident
  // size, so the VmHWM read after a load reflects that load only.
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The prefix test finds the "Key:   value kB" line, stod parses the number after the colon and
// stops at " kB", and /1024 gives MB, so "VmRSS:  20480 kB" yields 20; 0 when no line starts with
// key.
double statusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  }
  return 0;
}

void loadMacro(benchmark::State& state, const benchSet& set) {
  double peak = 0, start = 0, arrayMegabytes = 0;
  for (auto _ : state) {
    // The /proc reads and the reset stay out of the timed region; construction, load and the
    // destruction of models at the end of the body are timed.
    state.PauseTiming();
    resetPeakRss();
    start = statusMegabytes("VmRSS");
    state.ResumeTiming();
    macroClass models;
    models.loadMacro(set.path.c_str(), 1);
    benchmark::DoNotOptimize(models.m_model.get());
    state.PauseTiming();
    // peak is the largest VmHWM over all iterations, while start and arrayMegabytes keep the last
    // iteration's values.
    peak = std::max(peak, statusMegabytes("VmHWM"));
    // Size of the model array alone, m_modelNum entries of hmmModel, in MiB.
    arrayMegabytes = static_cast<double>(models.m_modelNum) * sizeof(hmmModel) / (1 << 20);
    state.ResumeTiming();
  }
  int64_t bytes = static_cast<int64_t>(fs::file_size(set.path));
  state.SetBytesProcessed(bytes * state.iterations());
  state.counters["file_MB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["models_MB"] = arrayMegabytes;
  state.counters["startRSS_MB"] = start;
  state.counters["peakRSS_MB"] = peak;
}

void findEveryName(benchmark::State& state, const benchSet& set) {
  // Loaded once outside timing; each iteration looks up every name the set holds.
  macroClass models;
  models.loadMacro(set.path.c_str(), 1);
  std::vector<std::string> names;
  models.getModelNames(names);
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(models.findModelIndex(name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

// Every name's right context replaced by one that the set lacks, so that each lookup fails
// and substitutes.
void substitute(benchmark::State& state, const benchSet& set) {
  macroClass models;
  models.loadMacro(set.path.c_str(), 1);
  std::vector<std::string> names;
  models.getModelNames(names);
  std::vector<std::string> missing;
  for (const std::string& name : names) {
    size_t plus = name.find('+');
    // "p12+q30" becomes "p12+zz"; names without '+' add nothing, so missing may be shorter than
    // names.
    if (plus != std::string::npos) missing.push_back(name.substr(0, plus + 1) + "zz");
  }
  quietStdout quiet;
  for (auto _ : state) {
    for (const std::string& name : missing) benchmark::DoNotOptimize(models.findModelIndex(name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(missing.size()));
}

// Writes 2 stream counts x 3 name orders x 2 formats = 12 files, labelled
// "<format>/<streams>x13-<order>".
std::vector<benchSet> writeGeneratedSets(const std::string& folder) {
  using testsupport::NameOrder;
  std::vector<benchSet> sets;
  const std::pair<NameOrder, const char*> orders[] = {
      {NameOrder::ascending, "ascending"}, {NameOrder::descending, "descending"}, {NameOrder::shuffled, "shuffled"}};
  for (int streams : {1, 3}) {
    for (const auto& [order, orderName] : orders) {
      testsupport::MacroSetDescription d;
      d.modelNum = 1500;
      d.streamNum = streams;
      d.stateNums = {5};
      d.mixtureNums = {8};
      d.order = order;
      testsupport::GeneratedMacroSet generated = testsupport::generateMacroSet(d);
      std::string stem = std::to_string(streams) + "x13-" + orderName;
      for (const auto& [extension, bytes] : {std::pair{"mac", &generated.mac}, std::pair{"macb", &generated.macb}}) {
        std::string path = folder + "/" + stem + "." + extension;
        std::ofstream(path, std::ios::binary) << *bytes;
        sets.push_back({std::string(extension) + "/" + stem, path});
      }
    }
  }
  return sets;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // mkdtemp fills the trailing XXXXXX in place and creates the folder; if it fails the program
  // exits with 1 before any benchmark.
  std::string folder = (fs::temp_directory_path() / "bench_macro.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  std::vector<benchSet> sets = writeGeneratedSets(folder);
  fs::path real = fs::path(PROJECT_ROOT_DIR) / "../shared/data/english/english-biphones.mac";
  if (fs::exists(real)) sets.push_back({"mac/english-biphones", real.string()});
  else fprintf(stderr, "no %s: the real set is left out\n", real.c_str());

  // Every set gets a load benchmark: the 12 generated ones, plus English when present.
  for (const benchSet& set : sets) {
    benchmark::RegisterBenchmark(("loadMacro/" + set.name).c_str(), loadMacro, set)->Unit(benchmark::kMillisecond);
  }
  for (const benchSet& set : sets) {
    // Lookup and substitution run only on the 4 shuffled sets (2 stream counts x 2 formats) and
    // the English set.
    if (set.name.find("shuffled") == std::string::npos && set.name.find("english") == std::string::npos) continue;
    benchmark::RegisterBenchmark(("findModelIndex/" + set.name).c_str(), findEveryName, set);
    benchmark::RegisterBenchmark(("substitute/" + set.name).c_str(), substitute, set);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The files are removed only after every registered benchmark has read its path.
  fs::remove_all(folder);
  return 0;
}
