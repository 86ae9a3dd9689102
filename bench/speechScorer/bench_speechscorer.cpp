// speechScorer on a 5 s utterance of 12 words (espeak-ng, made once into the build tree) with
// the shared English set: the program as a process writing its files into a scratch folder, and
// the same run in process with the phase timing hooked. Cases: assess, recog over ten texts,
// assess with getPitch. Counters: the process's best wall time of three, its real-time factor,
// and the in-process phases in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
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

const testsupport::Utterance& utterance() {
  static const testsupport::Utterance made = [] {
    const std::string dir = SPEECH_SCORER_BENCH_DIR;
    std::filesystem::create_directories(dir);
    const std::string wav = dir + "/sentence.wav";
    testsupport::UtteranceSpec spec;
    std::string word;
    for (const char* c = kSentence;; ++c) {
      if (*c == ' ' || *c == '\0') {
        spec.words.push_back(word);
        word.clear();
        if (*c == '\0') break;
      } else {
        word += *c;
      }
    }
    spec.gaps = {0.12};
    spec.lead = 0.4;
    spec.tail = 0.4;
    if (std::filesystem::exists(wav)) return testsupport::Utterance{wav, dir + "/sentence.txt", {}};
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
    std::vector<std::string> w;
    std::string rest = kSentence;
    for (size_t at; (at = rest.find(' ')) != std::string::npos; rest = rest.substr(at + 1)) w.push_back(rest.substr(0, at));
    w.push_back(rest);
    for (int k = 0; k < 9; ++k) {
      std::string text;
      for (size_t i = 0; i < w.size(); ++i) text += (i ? " " : "") + (static_cast<int>(i) == k ? others[k] : w[i]);
      texts += "#" + text;
    }
  }
  std::string path = dir + "/" + function + std::to_string(getPitch) + ".txt";
  testsupport::writeFile(path, "language = english\nfunction = " + function + "\nmacFile = " + english +
                                   "/english-biphones.mac\nwpaFile = " + english + "/english.wpa\nfeatureConfigFile = " +
                                   english + "/mfcc_0_d_z.cfg\ntnmFile = " + words + "words.tnm\nqiYinFile = " + words +
                                   "qiYin.txt\nphoneRank2scoreParamFile = " + words +
                                   "phoneRank2score.txt\nscoreDiscountParamFile = " + words +
                                   "scoreDiscount.txt\nmaxCandidateNum = 1000\nprobTh = 300\ncomparisonMode = 1\n"
                                   "useEpd = 1\ngetPitch = " + std::to_string(getPitch) + "\ntxtFile = " + texts + "\n");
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
