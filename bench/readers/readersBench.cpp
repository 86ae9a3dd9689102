// The readers of the English model set and word list against the readers they replaced, side by
// side in one run on ../shared/data/english; skipped when it is absent. Each reader is timed
// twice: read after read in this process, where the memory of the last read is at hand, and in a
// fresh process per read, whose memory is touched for the first time, as in a run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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

// Each result is made and destroyed within the read.
void readMacFormer(const std::string& path) { benchmark::DoNotOptimize(formerMac::loadMacro(path.c_str())); }

void readMacCurrent(const std::string& path) {
  macroClass models;
  models.loadMacro(path.c_str(), 1);
  benchmark::DoNotOptimize(models.m_model.get());
}

void readWpaFormer(const std::string& path) {
  std::vector<formerWpaEntry> entries;
  formerWpaRead(path.c_str(), entries);
  benchmark::DoNotOptimize(entries.data());
}

void readWpaCurrent(const std::string& path) {
  dictClass dict;
  dict.wpaRead(path.c_str(), "english");
  benchmark::DoNotOptimize(dict.m_wpa.data());
}

using reader = void (*)(const std::string&);

const std::pair<const char*, reader> kReaders[] = {
    {"macFormer", readMacFormer},
    {"macCurrent", readMacCurrent},
    {"wpaFormer", readWpaFormer},
    {"wpaCurrent", readWpaCurrent},
};

reader readerNamed(std::string_view name) {
  for (const auto& [readerName, read] : kReaders) {
    if (name == readerName) return read;
  }
  return nullptr;
}

const char kReadOnce[] = "--read-once";

// This program run anew as "--read-once READER PATH": one read, its seconds on standard output.
int readOnce(const char* name, const char* path) {
  const reader read = readerNamed(name);
  if (read == nullptr) return 2;
  const auto start = std::chrono::steady_clock::now();
  read(path);
  printf("%.9f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}

// One line of a child's standard output, through a pipe; empty when it fails.
std::string outputOf(const std::vector<std::string>& arguments) {
  int channel[2];
  if (pipe(channel) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(channel[1]);
  std::string output;
  char buffer[64];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || status != 0) return "";
  return output;
}

void timeInFreshProcesses(benchmark::State& state, const char* name, const std::string& path) {
  const std::vector<std::string> arguments = {fs::read_symlink("/proc/self/exe").string(), kReadOnce, name, path};
  for (auto _ : state) {
    const std::string output = outputOf(arguments);
    if (output.empty()) {
      state.SkipWithError("the child process failed");
      return;
    }
    state.SetIterationTime(std::stod(output));
  }
}

void timeReads(benchmark::State& state, const char* file, const char* name, bool freshProcess) {
  const std::string path = sharedFile(file);
  if (path.empty()) {
    state.SkipWithError("../shared/data/english is absent");
    return;
  }
  if (freshProcess) {
    timeInFreshProcesses(state, name, path);
    return;
  }
  const reader read = readerNamed(name);
  for (auto _ : state) read(path);
}

void BM_ReadMac(benchmark::State& state, bool former, bool freshProcess) {
  timeReads(state, "english-biphones.mac", former ? "macFormer" : "macCurrent", freshProcess);
}

void BM_ReadWpa(benchmark::State& state, bool former, bool freshProcess) {
  timeReads(state, "english.wpa", former ? "wpaFormer" : "wpaCurrent", freshProcess);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReadMac, former, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMac, current, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWpa, former, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWpa, current, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMac, former_freshProcess, true, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMac, current_freshProcess, false, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWpa, former_freshProcess, true, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWpa, current_freshProcess, false, true)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == kReadOnce) return readOnce(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
