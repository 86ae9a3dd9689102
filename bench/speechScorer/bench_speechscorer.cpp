// speechScorer on a 5 s utterance of 12 words (espeak-ng, made once into the build tree) with
// the shared English set: the program as a process writing its files into a scratch folder, and
// the same run in process with the phase timing hooked. Cases: assess, recog over ten texts,
// assess with getPitch. Then the width of the search on a 22-word sentence (espeak-ng's reading,
// sausage net, no end-point detection), whose path stops at the net's own width of 100
// candidates: at 200 and 1000 candidates, and the second search that widens a run at the net's
// own width to 200. Counters: the process's best wall time of three, its real-time factor, and
// the in-process phases in milliseconds.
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
#include "mediaTools.h"
#include "testSupport.h"
#include "utteranceBuilder.h"

namespace {

using namespace benchsupport;

const char kSentence[] = "she had your dark suit in greasy wash water all year again";
const char kLongSentence[] =
    "these take the shape of a long round arch with its path high above and its two ends apparently beyond the "
    "horizon";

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

// espeak-ng's reading of the long sentence in one piece, brought to 16 kHz without dither.
const std::string& longReading() {
  static const std::string made = [] {
    const std::string dir = SPEECH_SCORER_BENCH_DIR;
    std::filesystem::create_directories(dir);
    const std::string wav = dir + "/sentence22words.wav";
    if (!std::filesystem::exists(wav)) {
      testsupport::runOrThrow({"espeak-ng", "-w", dir + "/sentence22words_raw.wav", kLongSentence});
      testsupport::runOrThrow({"sox", "-R", dir + "/sentence22words_raw.wav", "-r", "16000", wav});
    }
    return wav;
  }();
  return made;
}

double wavSeconds(const std::string& wav) { return (std::filesystem::file_size(wav) - 44) / 32000.0; }

// The parameter file of a case in dir: the shared English models and dictionary with the rule,
// qiYin and score files of the example set.
std::string paramFile(const std::string& dir, const std::string& function, int getPitch,
                      const std::vector<std::string>& extra = {}) {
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
  // A later line of a key overrides an earlier one.
  for (const std::string& line : extra) content += line + "\n";
  testsupport::writeFile(path, content);
  return path;
}

double ms(recogPhaseTimes::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void runCase(benchmark::State& state, const std::string& function, int getPitch,
             const std::vector<std::string>& extra = {}, const std::string& wav = "") {
  if (testsupport::englishDataDir().empty()) {
    state.SkipWithError("no ../shared/data/english: skipped");
    return;
  }
  testsupport::ScratchDir dir, out;
  const std::string param = paramFile(dir.path(), function, getPitch, extra);
  const std::string wavPath = wav.empty() ? utterance().wavPath : wav;
  double best = 1e9;
  for (auto _ : state) {
    best = processSeconds({SPEECH_SCORER_PROGRAM, param, wavPath, "", "", out.path()});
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
    std::vector<std::string> words = {"speechScorer", param, wavPath, "", "", out.path()};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    testsupport::ScratchDir temp;
    testsupport::EnvGuard env;
    env.redirectTemp(temp.path());
    runSpeechScorer(static_cast<int>(words.size()), argv.data(), 10);
  }
  recogPhaseHook = nullptr;
  state.counters["wall_s"] = best;
  state.counters["rtf"] = best / wavSeconds(wavPath);
  state.counters["audio_s"] = wavSeconds(wavPath);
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

// The long sentence as the guide's long-sentence settings read it, at widths given by its keys.
void longSentence(benchmark::State& state, const std::vector<std::string>& width) {
  std::vector<std::string> extra = {"txtFile = " + std::string(kLongSentence), "netType = 1",
                                    "useDescCandidateNum = 0", "useEpd = 0"};
  extra.insert(extra.end(), width.begin(), width.end());
  runCase(state, "assess", 0, extra, testsupport::englishDataDir().empty() ? "" : longReading());
}

void BM_longSentenceNetWidth(benchmark::State& state) { longSentence(state, {}); }
void BM_longSentence200(benchmark::State& state) { longSentence(state, {"minCandidateNum = 200", "probTh = 600"}); }
void BM_longSentence1000(benchmark::State& state) {
  longSentence(state, {"minCandidateNum = 1000", "probTh = 2000"});
}
void BM_longSentenceSecondSearch(benchmark::State& state) {
  longSentence(state, {"retryProbTh = 600", "retryMinCandidateNum = 200"});
}

BENCHMARK(BM_assess)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_recogTenTexts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assessWithPitch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_longSentenceNetWidth)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_longSentence200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_longSentence1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_longSentenceSecondSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
