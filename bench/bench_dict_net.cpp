// Reading dictionaries and nets of realistic size: a generated English wpa of 130 000 words as
// text and as wpab, the real English wpa of ../shared/data/english when it is there, a pam of
// 1500 entries, a merge of 10 000 addenda with the sort, a million lookups, and generated nets
// of 50 000 nodes and a million links (tree and filler-loop shape) read from net text, from a
// net file and from netb, and written with netPrint and netbWrite.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dict.h"
#include "dictNetFixtures.h"
#include "fileUtil.h"
#include "macroSetGenerator.h"
#include "net.h"
#include "quietStdout.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The benchmark's files, made once and removed at exit.
class benchFiles {
 public:
  // Created on first call; its destructor at program exit removes the folder and every file
  // written into it.
  static benchFiles& get() {
    static benchFiles files;
    return files;
  }
  std::string path(const std::string& name) const { return m_dir + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string p = path(name);
    FILE* f = fopen(p.c_str(), "wb");
    // Any failure to open, write all bytes or close aborts the process.
    if (f == nullptr || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) std::abort();
    return p;
  }
  ~benchFiles() {
    std::error_code ignored;
    // The error_code overload keeps a failing removal from throwing during static destruction.
    fs::remove_all(m_dir, ignored);
  }

 private:
  benchFiles() {
    std::string pattern = (fs::temp_directory_path() / "bench_dict_net.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string's own buffer, so pattern then names the new
    // folder.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_dir = pattern;
  }
  std::string m_dir;
};

void reportFile(benchmark::State& state, const std::string& path) {
  // The size is taken after the loop, so a file rewritten each iteration reports its last size;
  // file_MB is in units of 2^20 bytes.
  int64_t bytes = static_cast<int64_t>(fs::file_size(path));
  state.SetBytesProcessed(bytes * state.iterations());
  state.counters["file_MB"] = static_cast<double>(bytes) / (1 << 20);
}

// ---------------------------------------------------------------------------------------------
// wpa

constexpr int kWpaWords = 130000;

const std::vector<wpaEntry>& generatedWpa() {
  // Generated once with seed 1 and shared by the text and wpab benchmarks, so both read the same
  // entries.
  static const std::vector<wpaEntry> entries = generateEnglishWpa(kWpaWords, 1);
  return entries;
}

std::string realWpaPath() {
  const char* root = PROJECT_ROOT_DIR;
  std::string path = std::string(root) + "/../shared/data/english/english.wpa";
  // An empty path tells the callers to skip.
  return fs::exists(path) ? path : std::string();
}

void readWpa(benchmark::State& state, const std::string& path) {
  size_t entries = 0;
  for (auto _ : state) {
    // A new dictionary each iteration, so reads never add to an earlier one; entries keeps the
    // last count.
    dictClass dict;
    dict.wpaRead(path.c_str(), "english");
    entries = dict.m_wpa.size();
    benchmark::DoNotOptimize(dict.m_wpa.data());
  }
  reportFile(state, path);
  state.counters["entries"] = static_cast<double>(entries);
}

void BM_WpaTextGenerated(benchmark::State& state) {
  readWpa(state, benchFiles::get().write("generated.wpa", wpaText(generatedWpa())));
}

void BM_WpabGenerated(benchmark::State& state) {
  readWpa(state, benchFiles::get().write("generated.wpab", wpabBytes(generatedWpa())));
}

void BM_WpaTextReal(benchmark::State& state) {
  std::string path = realWpaPath();
  if (path.empty()) {
    state.SkipWithError("../shared/data/english is absent");
    return;
  }
  readWpa(state, path);
}

void BM_WpabReal(benchmark::State& state) {
  std::string path = realWpaPath();
  if (path.empty()) {
    state.SkipWithError("../shared/data/english is absent");
    return;
  }
  dictClass dict;
  // The real text is read once before the loop, only to produce wpab bytes of the same entries.
  dict.wpaRead(path.c_str(), "english");
  readWpa(state, benchFiles::get().write("real.wpab", wpabBytes(dict.m_wpa)));
}

void BM_WpaMergeAndSort(benchmark::State& state) {
  // 10 000 addenda: half of them words of the base with other pronunciations, half new words.
  std::vector<wpaEntry> pool = generateEnglishWpa(kWpaWords + 5000, 2);
  std::mt19937 random(5);
  // Seed 2 and a shuffle: the first kWpaWords entries become the sorted base and the remaining
  // 5000 the first addenda.
  std::shuffle(pool.begin(), pool.end(), random);
  std::vector<wpaEntry> base(pool.begin(), pool.begin() + kWpaWords);
  std::sort(base.begin(), base.end(), [](const wpaEntry& a, const wpaEntry& b) { return a.word < b.word; });
  std::vector<wpaEntry> addenda(pool.begin() + kWpaWords, pool.end());
  // 5000 more addenda are copies of random base entries whose pa is replaced by "p_" and the loop
  // index.
  for (int i = 0; i < 5000; ++i) {
    wpaEntry changed = base[random() % base.size()];
    changed.pa = {"p_" + std::to_string(i)};
    addenda.push_back(std::move(changed));
  }
  // Mixes the two kinds so the merge meets them in no grouped order.
  std::shuffle(addenda.begin(), addenda.end(), random);
  quietStdout quiet;
  for (auto _ : state) {
    // Copying base and addenda into a fresh dictionary is kept out of the timing; only wpaMerge
    // and wpaSort are measured.
    state.PauseTiming();
    dictClass dict;
    dict.m_wpa = base;
    dict.m_wpaAddenda = addenda;
    state.ResumeTiming();
    dict.wpaMerge();
    dict.wpaSort();
    benchmark::DoNotOptimize(dict.m_wpa.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(addenda.size()) * state.iterations());
}

void BM_WpaSearchMillion(benchmark::State& state) {
  dictClass dict;
  dict.m_wpa = generatedWpa();
  std::mt19937 random(9);
  std::vector<std::string> words;
  // Each looked-up word is drawn from the dictionary itself with seed 9; the list is built before
  // timing.
  for (int i = 0; i < 1000000; ++i) words.push_back(dict.m_wpa[random() % dict.m_wpa.size()].word);
  for (auto _ : state) {
    long long sum = 0;
    // Summing the search results keeps the lookups from being optimized away.
    for (const std::string& word : words) sum += dict.wpaSearch(word);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(words.size()) * state.iterations());
}

// ---------------------------------------------------------------------------------------------
// pam

void BM_PamRead(benchmark::State& state) {
  MacroSetDescription d;
  d.modelNum = 1500;
  d.streamWidth = 2;
  d.stateNums = {3};
  GeneratedMacroSet set = generateMacroSet(d);
  macroClass models;
  models.parseMac(set.mac, "bench.mac");
  // The models are sorted over the index range 0 to m_modelNum - 1 before the pam is read against
  // them.
  models.sortModels(0, models.m_modelNum - 1);
  std::string path = benchFiles::get().write("bench.pam", pamText(generatePam(set.names, 1500, 3)));
  size_t entries = 0;
  for (auto _ : state) {
    dictClass dict;
    dict.pamRead(path.c_str(), models);
    entries = dict.m_pronDict.size();
    benchmark::DoNotOptimize(dict.m_pronDict.data());
  }
  reportFile(state, path);
  state.counters["entries"] = static_cast<double>(entries);
}

// ---------------------------------------------------------------------------------------------
// nets

constexpr int kNetWords = 5000;

const generatedNet& benchNet(netShape shape) {
  auto make = [](netShape s) {
    netDescription d;
    d.shape = s;
    d.nodeNum = 50000;
    d.linkNum = 1000000;
    d.wordNum = kNetWords;
    // The filler-loop net gets 3000 roots and the tree 200; the other sizes are the same for both.
    d.rootNum = s == netShape::fillerLoop ? 3000 : 200;
    return generateNet(d);
  };
  // Both nets are built on the first call, whichever shape it asks for, and kept until exit.
  static const generatedNet tree = make(netShape::tree);
  static const generatedNet loops = make(netShape::fillerLoop);
  return shape == netShape::tree ? tree : loops;
}

dictClass netDict() {
  dictClass dict;
  // Every net word gets the same pronunciation {0, 1, 2}.
  for (const std::string& word : generatedNetWords(kNetWords)) dict.m_pronDict.push_back({word, {0, 1, 2}});
  return dict;
}

const char* shapeName(netShape shape) { return shape == netShape::tree ? "tree" : "loop"; }

void reportNet(benchmark::State& state, const netClass& net) {
  long long total = 0;
  // successors counts the successor entries over all nodes, beside the net's own node and link
  // counts.
  for (const netNode& node : net.m_node) total += static_cast<long long>(node.successors.size());
  state.counters["nodes"] = net.m_nodeNum;
  state.counters["links"] = net.m_linkNum;
  state.counters["successors"] = static_cast<double>(total);
  state.counters["maxSuccessors"] = net.maxSuccessorNum();
}

void BM_NetVsParse(benchmark::State& state, netShape shape) {
  const generatedNet& generated = benchNet(shape);
  std::vector<std::string> lines = netLines(generated.nodeValues, generated.links);
  int64_t bytes = 0;
  // Byte count of the lines as text, with one extra byte per line for its line end.
  for (const std::string& line : lines) bytes += static_cast<int64_t>(line.size()) + 1;
  dictClass dict = netDict();
  netClass net;
  for (auto _ : state) {
    // Reset before each parse so every iteration starts from an empty net; reportNet then
    // describes the last one.
    net = netClass();
    net.netVsParse(lines, dict);
  }
  state.SetBytesProcessed(bytes * state.iterations());
  reportNet(state, net);
}

void BM_NetFileRead(benchmark::State& state, netShape shape) {
  const generatedNet& generated = benchNet(shape);
  // The net text is written once before timing; only netFileRead is measured.
  std::string path = benchFiles::get().write(std::string(shapeName(shape)) + ".net",
                                             netText(generated.nodeValues, generated.links));
  dictClass dict = netDict();
  netClass net;
  for (auto _ : state) {
    net = netClass();
    net.netFileRead(path.c_str(), dict);
  }
  reportFile(state, path);
  reportNet(state, net);
}

// A read net, its netb file and its text file.
struct writtenNet {
  netClass net;
  std::string netbPath;
};

writtenNet readBenchNet(netShape shape) {
  const generatedNet& generated = benchNet(shape);
  dictClass dict = netDict();
  writtenNet written;
  written.net.netVsParse(netLines(generated.nodeValues, generated.links), dict);
  written.netbPath = benchFiles::get().path(std::string(shapeName(shape)) + ".netb");
  // The netb file is written once here, from the net that netVsParse produced.
  written.net.netbWrite(written.netbPath.c_str());
  return written;
}

void BM_NetbRead(benchmark::State& state, netShape shape) {
  // readBenchNet runs before the loop, so parsing and writing the netb file stay outside the
  // timing.
  writtenNet written = readBenchNet(shape);
  dictClass dict = netDict();
  netClass net;
  for (auto _ : state) {
    net = netClass();
    net.netbRead(written.netbPath.c_str(), dict);
  }
  reportFile(state, written.netbPath);
  reportNet(state, net);
}

void BM_NetPrint(benchmark::State& state, netShape shape) {
  writtenNet written = readBenchNet(shape);
  std::string path = benchFiles::get().path(std::string(shapeName(shape)) + "-printed.net");
  // Each iteration writes the same path over again.
  for (auto _ : state) written.net.netPrint(path.c_str());
  reportFile(state, path);
}

void BM_NetbWrite(benchmark::State& state, netShape shape) {
  writtenNet written = readBenchNet(shape);
  std::string path = benchFiles::get().path(std::string(shapeName(shape)) + "-written.netb");
  for (auto _ : state) written.net.netbWrite(path.c_str());
  reportFile(state, path);
}

}  // namespace

BENCHMARK(BM_WpaTextGenerated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpabGenerated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpaTextReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpabReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpaMergeAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpaSearchMillion)->Unit(benchmark::kMillisecond);
// BENCHMARK_CAPTURE passes the shape as the extra argument and appends tree or fillerLoop to the
// benchmark name.
BENCHMARK_CAPTURE(BM_NetVsParse, tree, netShape::tree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetVsParse, fillerLoop, netShape::fillerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetFileRead, tree, netShape::tree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetFileRead, fillerLoop, netShape::fillerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetbRead, tree, netShape::tree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetbRead, fillerLoop, netShape::fillerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetPrint, tree, netShape::tree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetPrint, fillerLoop, netShape::fillerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetbWrite, tree, netShape::tree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetbWrite, fillerLoop, netShape::fillerLoop)->Unit(benchmark::kMillisecond);

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
