// speechScorer on a 5 s utterance of 12 words (espeak-ng, made once into the build tree) with
// the shared English set: the program as a process writing its files into a scratch folder, and
// the same run in process with the phase timing hooked. Cases: assess, recog over ten texts,
// assess with getPitch. Counters: the process's best wall time of three, its real-time factor,
// and the in-process phases in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "quietStdout.h"
#include "recogPhases.h"
#include "speechBench.h"
#include "speechScorer.h"
#include "testSupport.h"
#include "utteranceBuilder.h"

namespace {

using namespace benchsupport;

const char kSentence[] = "she had your dark suit in greasy wash water all year again";

std::vector<std::string> sentenceWords() {
  std::istringstream in(kSentence);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

const testsupport::Utterance& utterance() {
  static const testsupport::Utterance made = [] {
    const std::string dir = SPEECH_SCORER_BENCH_DIR;
    std::filesystem::create_directories(dir);
    const std::string wav = dir + "/sentence5s.wav";
    testsupport::UtteranceSpec spec;
    spec.words = sentenceWords();
    spec.gaps = {0.03};
    spec.lead = 0.2;
    spec.tail = 0.2;
    if (std::filesystem::exists(wav)) return testsupport::Utterance{wav, dir + "/sentence5s.txt", {}};
    return testsupport::buildUtterance(spec, wav);
  }();
  return made;
}

double utteranceSeconds() { return (std::filesystem::file_size(utterance().wavPath) - 44) / 32000.0; }

// The parameter file of a case in dir: the shared English models and dictionary with the rule,
// qiYin and score files of the example set.
std::string paramFile(const std::string& dir, const std::string& function, int getPitch) {
  const std::string english = testsupport::englishDataDir();
  const std::string words = testsupport::projectRoot() + "/examples/words/";
  std::string texts = kSentence;
  if (function == "recog") {
    // Ten texts: the spoken one and nine that differ from it in one word.
    const char* others[] = {"he", "has", "our", "park", "boot", "on", "grassy", "watch", "daughter"};
    const std::vector<std::string> w = sentenceWords();
    for (size_t k = 0; k < 9; ++k) {
      std::string text;
      for (size_t i = 0; i < w.size(); ++i) text += (i ? " " : "") + (i == k ? others[k] : w[i]);
      texts += "#" + text;
    }
  }
  std::string path = dir + "/" + function + std::to_string(getPitch) + ".txt";
  const std::string lines[] = {"language = english",
                                "function = " + function,
                                "macFile = " + english + "/english-biphones.mac",
                                "wpaFile = " + english + "/english.wpa",
                                "featureConfigFile = " + english + "/mfcc_0_d_z.cfg",
                                "tnmFile = " + words + "words.tnm",
                                "qiYinFile = " + words + "qiYin.txt",
                                "phoneRank2scoreParamFile = " + words + "phoneRank2score.txt",
                                "scoreDiscountParamFile = " + words + "scoreDiscount.txt",
                                "maxCandidateNum = 1000",
                                "probTh = 300",
                                "comparisonMode = 1",
                                "useEpd = 1",
                                "getPitch = " + std::to_string(getPitch),
                                "txtFile = " + texts};
  std::string content;
  for (const std::string& line : lines) content += line + "\n";
  testsupport::writeFile(path, content);
  return path;
}

double ms(recogPhaseTimes::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void runCase(benchmark::State& state, const std::string& function, int getPitch) {
  if (testsupport::englishDataDir().empty()) {
    state.SkipWithError("no ../shared/data/english: skipped");
    return;
  }
  testsupport::ScratchDir dir, out;
  const std::string param = paramFile(dir.path(), function, getPitch);
  double best = 1e9;
  for (auto _ : state) {
    best = processSeconds({SPEECH_SCORER_PROGRAM, param, utterance().wavPath, "", "", out.path()});
    if (best < 0) {
      state.SkipWithError("speechScorer failed");
      return;
    }
    state.SetIterationTime(best);
  }
  recogPhaseTimes phases;
  recogPhaseHook = &phases;
  {
    quietStdout quiet;
    std::vector<std::string> words = {"speechScorer", param, utterance().wavPath, "", "", out.path()};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    testsupport::ScratchDir temp;
    testsupport::EnvGuard env;
    env.redirectTemp(temp.path());
    runSpeechScorer(static_cast<int>(words.size()), argv.data(), 10);
  }
  recogPhaseHook = nullptr;
  state.counters["wall_s"] = best;
  state.counters["rtf"] = best / utteranceSeconds();
  state.counters["audio_s"] = utteranceSeconds();
  state.counters["prep_ms"] = ms(phases.preparation);
  state.counters["models_ms"] = ms(phases.modelLoad);
  state.counters["net_ms"] = ms(phases.netPreparation);
  state.counters["mfcc_ms"] = ms(phases.mfcc);
  state.counters["search_ms"] = ms(phases.search);
  state.counters["scoring_ms"] = ms(phases.scoring);
  state.counters["pitch_ms"] = ms(phases.pitch);
}

void BM_assess(benchmark::State& state) { runCase(state, "assess", 0); }
void BM_recogTenTexts(benchmark::State& state) { runCase(state, "recog", 0); }
void BM_assessWithPitch(benchmark::State& state) { runCase(state, "assess", 1); }

BENCHMARK(BM_assess)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_recogTenTexts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assessWithPitch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
