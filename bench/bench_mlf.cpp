// Phone ranking, discount factors, scores and the XML result on one phone list: 50 scored phones
// of 4 to 16 frames in 12 word nodes between sil nodes, about 500 frames drawn from the models.
// (a) 2000 right-context models plus sil and sp, 3 streams of 13, 1 Gaussian, every model a
// competitor; (b) the same with 8 Gaussians; (c) pattern mode on (a); (d) the real English set on
// an espeak-ng sentence, every model a competitor; (e) discount factors, scores and XML on (a).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "englishScoring.h"
#include "mlf.h"
#include "rankingModels.h"
#include "resultBuilder.h"
#include "searchModels.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

// features holds frameNum rows of vecSize floats, row t at offset t*vecSize; result holds the
// nodes whose phones findPhoneRanking ranks and fills with competitors.
struct rankingCase {
  macroClass models;
  std::vector<float> features;
  int vecSize = 0;
  int frameNum = 0;
  mlfClass result;
};

// Models p10+q10 .. p49+q59, sil and sp.
void buildSyntheticCase(rankingCase& c, int mixtureNum) {
  // 40 bases x 50 contexts give the 2000 right-context models; the fixed seeds give the same set
  // and phone list on every run.
  RightContextSpec spec;
  for (int i = 0; i < 40; ++i) spec.bases.push_back("p" + std::to_string(10 + i));
  for (int i = 0; i < 50; ++i) spec.contexts.push_back("q" + std::to_string(10 + i));
  spec.streamNum = 3;
  spec.streamWidth = 13;
  spec.mixtureNum = mixtureNum;
  spec.seed = 7;
  rightContextModelSet(c.models, spec);
  c.vecSize = 39;
  std::vector<std::string> names;
  c.models.getModelNames(names);
  // Index of sil among the names, used to draw the sil frames.
  const int sil = static_cast<int>(std::find(names.begin(), names.end(), "sil") - names.begin());

  SearchRandom random(11);
  std::vector<std::vector<int>> phoneFrames(12);
  int phoneTotal = 0;
  for (int p = 0; p < 50; ++p) {
    const int frames = 4 + random.below(13);
    // The 50 phones go to the 12 words round robin, so words 0 and 1 get 5 phones and the other
    // ten get 4.
    phoneFrames[static_cast<size_t>(p % 12)].push_back(frames);
    phoneTotal += frames;
  }
  // 13 sil nodes, one before each word and one at the end, share what the phones leave of 500
  // frames, at least 3 each: 435 phone frames give (500-435)/13 = 5, 500 give 3.
  const int silFrames = std::max(3, (500 - phoneTotal) / 13);
  int frame = 0;
  // Appends a sil node at the current frame, adds its frames drawn from the sil model and moves
  // frame past them.
  auto silNode = [&] {
    c.result.m_node.push_back(handNode("sil", frame, {{"sil", silFrames}}));
    appendModelFrames(c.features, c.models, sil, silFrames, static_cast<uint32_t>(frame));
    frame += silFrames;
  };
  silNode();
  for (size_t w = 0; w < phoneFrames.size(); ++w) {
    const int wordBegin = frame;
    std::vector<std::pair<std::string, int>> phones;
    for (int frames : phoneFrames[w]) {
      const int model = random.below(2000);  // the right-context models come first by name
      phones.emplace_back(names[static_cast<size_t>(model)], frames);
      appendModelFrames(c.features, c.models, model, frames, static_cast<uint32_t>(frame + 1));
      frame += frames;
    }
    c.result.m_node.push_back(handNode("w" + std::to_string(w), wordBegin, phones));
    silNode();
  }
  c.frameNum = frame;
}

rankingCase& syntheticCase(int mixtureNum) {
  static rankingCase* cases[2] = {nullptr, nullptr};
  // A mixture count of 1 takes slot 0, any other slot 1; each case is built at first use and never
  // freed, so all benchmarks on one count share one case and its result.
  rankingCase*& c = cases[mixtureNum == 1 ? 0 : 1];
  if (c == nullptr) {
    c = new rankingCase;
    buildSyntheticCase(*c, mixtureNum);
  }
  return *c;
}

// The scoring files of the benchmark, in a folder that lives as long as the program.
const recogParam& benchParam(int useAllModels) {
  static ScratchDir* dir = new ScratchDir;
  // Built once at the first call over one scratch folder; any nonzero useAllModels picks index 1.
  static recogParam params[2] = {scoringParam(dir->path(), {}, 0), scoringParam(dir->path(), {}, 1)};
  return params[useAllModels != 0 ? 1 : 0];
}

// The (model, state, frame) triples one ranking evaluates, each through stateProb once.
double bareLikelihoodSeconds(rankingCase& c) {
  // Reads competingModelIndex, so a ranking must already have run on c; runRanking calls this only
  // after its timed loop.
  std::vector<std::string> names;
  c.models.getModelNames(names);
  double best = 1e30;
  // Best of 3 wall-clock timings, to damp noise in the baseline.
  for (int repeat = 0; repeat < 3; ++repeat) {
    viterbiClass viterbi(0, c.models.m_modelNum);
    const auto start = std::chrono::steady_clock::now();
    float sum = 0;
    for (const mlfNode& node : c.result.m_node) {
      for (const mlfPhone& phone : node.phone) {
        // Phones under 3 frames are skipped here, though modelProbCalls counts them.
        if (!isScoredPhone(node, phone) || phone.end - phone.begin + 1 < 3) continue;
        for (int model : phone.competingModelIndex) {
          for (int t = phone.begin; t <= phone.end; ++t) {
            const float* row = c.features.data() + static_cast<size_t>(t) * static_cast<size_t>(c.vecSize);
            // A phone's first frame evaluates state 0 only, later frames every state: 5 frames
            // give 1 + 4*MAX_STATE_NUM calls per competitor.
            for (int s = 0; s < (t == phone.begin ? 1 : MAX_STATE_NUM); ++s)
              sum += viterbi.stateProb(row, c.models, model, s);
          }
        }
      }
    }
    // Keeps the stateProb calls from being optimised away.
    benchmark::DoNotOptimize(sum);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Alignments of one ranking, and the phones ranked.
std::pair<size_t, size_t> modelProbCalls(const mlfClass& result) {
  size_t calls = 0;
  size_t phones = 0;
  for (const mlfNode& node : result.m_node) {
    for (const mlfPhone& phone : node.phone) {
      if (!isScoredPhone(node, phone)) continue;
      calls += phone.competingModelIndex.size();
      ++phones;
    }
  }
  return {calls, phones};
}

void runRanking(benchmark::State& state, rankingCase& c, int useAllModels, bool compareWithBare) {
  const recogParam& param = benchParam(useAllModels);
  // Made once outside the loop, so m_stats.stateEvaluations sums over all iterations, matching the
  // rate counter that divides by total time.
  viterbiClass viterbi(0, c.models.m_modelNum);
  // A separate clock around findPhoneRanking alone; ratioToBare divides its mean by the bare time,
  // e.g. 20 ms per ranking over 5 ms bare gives 4.
  std::chrono::duration<double> ranking{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    c.result.findPhoneRanking(c.features.data(), c.vecSize, c.frameNum, c.models, viterbi, param);
    ranking += std::chrono::steady_clock::now() - start;
  }
  const double iterations = static_cast<double>(state.iterations());
  // Counted on the result of the last ranking.
  const auto [calls, phones] = modelProbCalls(c.result);
  state.counters["phones"] = static_cast<double>(phones);
  // max(phones, 1) gives 0 instead of dividing by zero when no phone is scored.
  state.counters["competitors/phone"] = static_cast<double>(calls) / static_cast<double>(std::max<size_t>(phones, 1));
  // kIsRate divides by the run's time, so calls per ranking times iterations yields alignments per
  // second.
  state.counters["modelProb/s"] =
      benchmark::Counter(static_cast<double>(calls) * iterations, benchmark::Counter::kIsRate);
  state.counters["states/s"] =
      benchmark::Counter(static_cast<double>(viterbi.m_stats.stateEvaluations), benchmark::Counter::kIsRate);
  if (compareWithBare) state.counters["ratioToBare"] = ranking.count() / iterations / bareLikelihoodSeconds(c);
}

void BM_rankAllModels1Gauss(benchmark::State& state) { runRanking(state, syntheticCase(1), 1, true); }
BENCHMARK(BM_rankAllModels1Gauss)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_rankAllModels8Gauss(benchmark::State& state) { runRanking(state, syntheticCase(8), 1, false); }
BENCHMARK(BM_rankAllModels8Gauss)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_rankPattern1Gauss(benchmark::State& state) { runRanking(state, syntheticCase(1), 0, false); }
BENCHMARK(BM_rankPattern1Gauss)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_rankEnglishAllModels(benchmark::State& state) {
  static ScratchDir* dir = new ScratchDir;
  static rankingCase* c = nullptr;
  const std::string data = englishDataDir();
  // Without the English data the benchmark reports an error and skips; otherwise the case is built
  // once and kept across runs.
  if (data.empty()) {
    state.SkipWithError("no ../shared/data/english");
    return;
  }
  if (c == nullptr) {
    EnglishScoringCase english;
    makeEnglishScoringCase(english, data, dir->path());
    c = new rankingCase;
    // Only the model count, stream count, stream widths and model array are taken; english itself
    // is destroyed at the end of the block.
    c->models.m_modelNum = english.models.m_modelNum;
    c->models.m_streamNum = english.models.m_streamNum;
    std::copy(english.models.m_streamWidth, english.models.m_streamWidth + MAX_STREAM_NUM, c->models.m_streamWidth);
    c->models.m_model = std::move(english.models.m_model);
    c->features = std::move(english.features);
    c->vecSize = english.vecSize;
    c->frameNum = english.frameNum;
    c->result.m_node = english.nodes;
  }
  runRanking(state, *c, 1, false);
}
BENCHMARK(BM_rankEnglishAllModels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_scoreAndXml(benchmark::State& state) {
  rankingCase& c = syntheticCase(1);
  const recogParam& param = benchParam(1);
  {
    // Every model a competitor, whatever ranking of the case ran before.
    viterbiClass viterbi(0, c.models.m_modelNum);
    c.result.findPhoneRanking(c.features.data(), c.vecSize, c.frameNum, c.models, viterbi, param);
  }
  // Index of the last node, so factors and scores span the whole phone list.
  const int last = static_cast<int>(c.result.m_node.size()) - 1;
  std::string document;
  size_t bytes = 0;
  // The discount file is read (and its line printed) once, before timing.
  c.result.computeDiscountFactors(0, last, true);
  if (c.result.m_discountRatio.empty()) {
    StdoutCapture quiet;
    c.result.computeScore(0, last, param, c.models);
  }
  for (auto _ : state) {
    // Each iteration recomputes factors and scores before writing; document is overwritten each
    // time, so bytes sums every document written.
    c.result.computeDiscountFactors(0, last, true);
    c.result.computeScore(0, last, param, c.models);
    c.result.xmlWrite(c.models, document, "english");
    bytes += document.size();
  }
  // xmlMB is the size of the last document, xmlMB/s the rate over all documents.
  state.counters["xmlMB"] = static_cast<double>(document.size()) / 1e6;
  state.counters["xmlMB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_scoreAndXml)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
