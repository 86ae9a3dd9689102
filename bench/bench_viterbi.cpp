// The Viterbi search on a generated set of realistic size: a tree net of 1000 words under a null
// start and end, 600 pronunciations of 2 to 4 phones over 300 models of 3 emitting states with
// 3 streams of 13 and 8 mixtures per stream, and 500 frames (5 s) drawn from the models along one
// path of the net. Also the pieces: one state likelihood, the sort of a frame's list, and the
// alignment of one model.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "candidateSort.h"
#include "searchCase.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

constexpr int kFrames = 500;

const SearchCase& treeCase() {
  static const SearchCase* c = [] {
    auto* built = new SearchCase;
    buildTreeCase(*built, 1000, 600, 300, kFrames, 2024);
    return built;
  }();
  return *c;
}

// Args: candidateNum, arenaLen, probTh.
void BM_search(benchmark::State& state) {
  const SearchCase& c = treeCase();
  const int candidateNum = static_cast<int>(state.range(0));
  const int arenaLen = static_cast<int>(state.range(1));
  const float probTh = static_cast<float>(state.range(2));
  viterbiClass v(arenaLen, c.macro.m_modelNum);
  int n = 0;
  for (auto _ : state) {
    n = v.viterbiSearch(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, c.frameNum, candidateNum, c.macro,
                        probTh, 0);
    benchmark::DoNotOptimize(n);
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  // Search time over the duration of the speech, 10 ms a frame.
  state.counters["RTF"] = benchmark::Counter(frames * 0.01, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes/extension"] =
      static_cast<double>(v.m_stats.copiedBytes) / static_cast<double>(std::max<uint64_t>(1, v.m_stats.extensions));
  state.counters["extensions/frame"] = static_cast<double>(v.m_stats.extensions) / frames;
  state.counters["likelihoods/frame"] = static_cast<double>(v.m_stats.stateEvaluations) / frames;
  state.counters["endsNet"] = findBestCandidate(v.m_candidate, n, c.net, c.dict.m_pronDict, c.macro) >= 0;
}
BENCHMARK(BM_search)->Args({200, 1000, 150})->Args({1000, 5000, 300})->Unit(benchmark::kMillisecond);

void BM_stateProbUncached(benchmark::State& state) {
  const SearchCase& c = treeCase();
  viterbiClass v(0, c.macro.m_modelNum);
  // Two rows in turn: each call replaces the entry of the other.
  for (auto _ : state) {
    benchmark::DoNotOptimize(v.stateProb(c.row(10), c.macro, 7, 1));
    benchmark::DoNotOptimize(v.stateProb(c.row(11), c.macro, 7, 1));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_stateProbUncached);

// A frame's list: the sorted survivors of the last frame with their self loops, dead ones among
// them, followed by their copies in the same order.
std::vector<listEntry> searchShapedList(int size) {
  SearchRandom random(3);
  std::vector<listEntry> list(static_cast<size_t>(size));
  const int survivors = size / 3;
  float score = -1000;
  for (int i = 0; i < survivors; ++i) {
    score -= random.uniform(0, 0.5f);
    list[static_cast<size_t>(i)].score = random.below(8) == 0 ? -1e10f : score + random.uniform(-3, 3);
  }
  for (int i = survivors; i < size; ++i) {
    const listEntry& parent = list[static_cast<size_t>((i - survivors) / 2)];
    list[static_cast<size_t>(i)].score = parent.score <= -1e10f ? -1e10f : parent.score + random.uniform(-6, 2);
  }
  for (int i = 0; i < size; ++i) list[static_cast<size_t>(i)].arenaIndex = i;
  return list;
}

void BM_candidateSort(benchmark::State& state) {
  const std::vector<listEntry> shaped = searchShapedList(2000);
  std::vector<listEntry> list(shaped.size());
  for (auto _ : state) {
    std::copy(shaped.begin(), shaped.end(), list.begin());
    candidateSort(list.data(), 0, static_cast<int>(list.size()) - 1);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(shaped.size()));
}
BENCHMARK(BM_candidateSort);

void BM_modelProb30Frames(benchmark::State& state) {
  const SearchCase& c = treeCase();
  viterbiClass v(0, c.macro.m_modelNum);
  for (auto _ : state) {
    benchmark::DoNotOptimize(v.modelProb(c.features.data(), c.vecSize, 100, 129, c.macro, 42, c.frameNum));
  }
}
BENCHMARK(BM_modelProb30Frames);

}  // namespace

BENCHMARK_MAIN();
