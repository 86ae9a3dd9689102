// From recognisable texts to a read net, stage by stage: normalisation, the exhaustive
// listing of the paths, the English dictionary of the texts, tree or sausage net generation,
// reading the generated net, and the matching of a best path against the listing.
//   (a) English recog, 1000 texts of 3-8 words drawn from the English wpa, plain and with stop
//       and start anywhere;  (b) the same with 10 000 texts;
//   (c) Chinese recog, 1000 texts of 4-12 characters over a generated Big5 wpa with 1-3
//       syllables per character and a generated pam, plain and with filler loops;
//   (d) assess of one English text of 1000 words: a padded sausage net over its alternatives,
//       and a tree net of one pronunciation per word with soft sil and all five link options;
//   (e) pinyin2text in modes 1 and 2 against the listing of (a).
// The real model set and wpa of ../shared/data/english are used when present (loaded before
// timing), else a generated wpa and model set of the same shape.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dict.h"
#include "dictFromTexts.h"
#include "dictNetFixtures.h"
#include "macro.h"
#include "macroSetGenerator.h"
#include "net.h"
#include "quietStdout.h"
#include "recogParam.h"
#include "stringUtil.h"
#include "text.h"
#include "viterbi.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

using Strings = std::vector<std::string>;

// A file in a fresh temporary folder, for the readers that take a path.
std::string scratchFile(const std::string& name, const std::string& bytes) {
  // Each call makes its own fresh folder; failing to create it, open the file, write every byte or
  // close it aborts the program.
  std::string pattern = (fs::temp_directory_path() / "bench_text_net.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  std::string path = pattern + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) std::abort();
  return path;
}

void removeScratch(const std::string& path) {
  std::error_code ignored;
  // Removes the whole folder around path, ignoring errors; pass only paths from scratchFile, since
  // any other path's parent folder would go too.
  fs::remove_all(fs::path(path).parent_path(), ignored);
}

std::string englishData(const std::string& name) {
  std::string path = std::string(PROJECT_ROOT_DIR) + "/../shared/data/english/" + name;
  // Empty when the file is absent, which callers test to fall back.
  return fs::exists(path) ? path : std::string();
}

// The English model set and word list, real or generated.
struct englishResources {
  // Both fields are filled once by the private constructor.
  macroClass models;
  dictClass words;

  // Built at the first call and kept for the program, so every English stage and benchmark shares
  // one model set and word list.
  static englishResources& get() {
    static englishResources resources;
    return resources;
  }

 private:
  englishResources() {
    quietStdout quiet;
    std::string mac = englishData("english-biphones.mac");
    std::string wpa = englishData("english.wpa");
    // The real files are used only when both exist; otherwise both the wpa and the models are
    // generated.
    if (!mac.empty() && !wpa.empty()) {
      models.loadMacro(mac.c_str(), 1);
      words.wpaRead(wpa.c_str(), "english");
      return;
    }
    // Generated with a fixed seed, so the texts drawn from it repeat from run to run.
    words.m_wpa = generateEnglishWpa(125945, 7);
    // sil plus every '_'-separated piece of every pronunciation, then sorted and made unique.
    Strings phones{"sil"};
    Strings pieces;
    for (const wpaEntry& entry : words.m_wpa) {
      for (std::string_view pa : entry.pa) {
        strSplit(pa, '_', pieces, 0);
        phones.insert(phones.end(), pieces.begin(), pieces.end());
      }
    }
    strVecSortUnique(phones);
    MacroSetDescription description;
    description.names = {"sil", "sp"};
    // Names are sil, sp and p+q for each phone p but sil and each phone q including sil: phones
    // aa, b, sil give sil, sp, aa+aa, aa+b, aa+sil, b+aa, b+b, b+sil.
    for (const std::string& p : phones) {
      for (const std::string& q : phones) {
        if (p != "sil") description.names.push_back(p + "+" + q);
      }
    }
    description.modelNum = static_cast<int>(description.names.size());
    description.streamNum = 2;
    // The generated mac goes to a scratch file only for loadMacro to read, then is removed.
    std::string path = scratchFile("english.mac", generateMacroSet(description).mac);
    models.loadMacro(path.c_str(), 1);
    removeScratch(path);
  }
};

// count texts of 3-8 words of plain letters, drawn with a fixed seed.
Strings englishTexts(int count) {
  const std::vector<wpaEntry>& wpa = englishResources::get().words.m_wpa;
  std::vector<const std::string*> plain;
  for (const wpaEntry& entry : wpa) {
    // Only words of lowercase letters and apostrophes with at least one pronunciation are drawn.
    if (entry.word.find_first_not_of("abcdefghijklmnopqrstuvwxyz'") == std::string::npos && !entry.pa.empty()) {
      plain.push_back(&entry.word);
    }
  }
  // Fixed seed: a given count yields the same texts on every run.
  std::mt19937 random(2026);
  Strings texts;
  for (int t = 0; t < count; ++t) {
    std::string text;
    // random() % 6 is 0..5, so 3 to 8 words.
    int wordNum = 3 + static_cast<int>(random() % 6);
    for (int w = 0; w < wordNum; ++w) text += (w ? " " : "") + *plain[random() % plain.size()];
    texts.push_back(text);
  }
  return texts;
}

std::vector<textNormRule> punctuationRules() {
  // Each rule maps a punctuation mark to the empty string.
  return {{",", "", "g"}, {".", "", "g"}, {"?", "", "g"}, {"!", "", "g"}};
}

recogParam englishParam(bool anywhere) {
  recogParam param;
  param.language = "english";
  param.function = "recog";
  param.comparisonMode = 1;
  // One flag switches the stop-anywhere and start-anywhere links together.
  param.addLink4stopAnywhere = anywhere;
  param.addLink4startAnywhere = anywhere;
  return param;
}

// What each stage starts from, built once per text count.
struct englishStages {
  textClass text;  // normalised and listed, with its tree nets
  dictClass dict;  // the dictionary of the texts
  // Net lines for anywhere false and true; sylVs2treeNet overwrites text.m_netVs, so each is
  // copied out after its run.
  std::map<bool, Strings> netVs;

  // One set of stages per text count, built at first request; 1000 and 10000 each get their own.
  static englishStages& get(int count) {
    static std::map<int, std::unique_ptr<englishStages>> stages;
    auto& s = stages[count];
    if (!s) s.reset(new englishStages(count));
    return *s;
  }

 private:
  explicit englishStages(int count) {
    englishResources& resources = englishResources::get();
    quietStdout quiet;
    text.m_txtVs = englishTexts(count);
    text.m_textNormSp = punctuationRules();
    // Order matters: listing works on the normalised texts, and the dictionary and tree nets build
    // on those.
    text.txtVsNormalize("english");
    text.text2sylVs4english(resources.words.m_wpa);
    dict.m_wpa = resources.words.m_wpa;
    pronDictCreate(dict, text.m_txtVsNormalized, resources.models);
    for (bool anywhere : {false, true}) {
      text.sylVs2treeNet(englishParam(anywhere), 0, 0, 1);
      netVs[anywhere] = text.m_netVs;
    }
  }
};

void rate(benchmark::State& state, const char* name, double perIteration) {
  // Multiplies the per-iteration value by the iterations and divides by the time, giving
  // per-second counts.
  state.counters[name] = benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate);
}

void netCounters(benchmark::State& state, const Strings& netVs) {
  int nodes = 0, links = 0;
  // Counts come from the second net line, "N=<nodes>\tL=<links>"; if it doesn't match they stay 0,
  // and netVs must hold at least two lines.
  sscanf(netVs[1].c_str(), "N=%d\tL=%d", &nodes, &links);
  rate(state, "nodes/s", nodes);
  rate(state, "links/s", links);
  state.counters["nodes"] = nodes;
  state.counters["links"] = links;
}

void timeNormalise(benchmark::State& state, const textClass& source, const char* language) {
  textClass text;
  text.m_textNormSp = source.m_textNormSp;
  for (auto _ : state) {
    // The raw texts are restored each iteration, and that copy is timed with the normalisation.
    text.m_txtVs = source.m_txtVs;
    text.txtVsNormalize(language);
    benchmark::DoNotOptimize(text.m_txtVsNormalized.data());
  }
  rate(state, "texts/s", static_cast<double>(text.m_txtVs.size()));
}

void timeTreeNet(benchmark::State& state, const Strings& sylVs, const recogParam& param, int fillers, int silNodes) {
  textClass text;
  text.m_sylVs = sylVs;
  quietStdout quiet;
  // Each iteration rebuilds m_netVs from the same listing; counters come from the last net.
  for (auto _ : state) text.sylVs2treeNet(param, fillers, 0, silNodes);
  rate(state, "paths/s", static_cast<double>(sylVs.size()));
  netCounters(state, text.m_netVs);
}

void timeNetRead(benchmark::State& state, const Strings& netVs, dictClass& dict) {
  netClass net;
  // The same lines are read again each iteration into one netClass, with the dictionary of the
  // stage that built them.
  for (auto _ : state) net.netVsRead(netVs, dict);
  netCounters(state, netVs);
}

// ---------------------------------------------------------------------------------------------
// (a), (b) English recog

void englishNormalise(benchmark::State& state) {
  timeNormalise(state, englishStages::get(static_cast<int>(state.range(0))).text, "english");
}

void englishListing(benchmark::State& state) {
  englishStages& stages = englishStages::get(static_cast<int>(state.range(0)));
  const std::vector<wpaEntry>& wpa = englishResources::get().words.m_wpa;
  textClass text;
  // Starts from the stage's normalised texts; each iteration lists them again.
  text.m_txtVsNormalized = stages.text.m_txtVsNormalized;
  for (auto _ : state) text.text2sylVs4english(wpa);
  rate(state, "texts/s", static_cast<double>(text.m_txtVsNormalized.size()));
  // m_sylVs after the last iteration holds one line per path.
  rate(state, "paths/s", static_cast<double>(text.m_sylVs.size()));
  state.counters["paths"] = static_cast<double>(text.m_sylVs.size());
}

void englishPronDict(benchmark::State& state) {
  englishStages& stages = englishStages::get(static_cast<int>(state.range(0)));
  englishResources& resources = englishResources::get();
  dictClass dict;
  // The wpa is copied once; every iteration rebuilds the pronunciation dictionary in the same
  // dict.
  dict.m_wpa = resources.words.m_wpa;
  quietStdout quiet;
  for (auto _ : state) pronDictCreate(dict, stages.text.m_txtVsNormalized, resources.models);
  rate(state, "texts/s", static_cast<double>(stages.text.m_txtVsNormalized.size()));
  state.counters["entries"] = static_cast<double>(dict.m_pronDict.size());
}

void englishTreeNet(benchmark::State& state) {
  englishStages& stages = englishStages::get(static_cast<int>(state.range(0)));
  // range(1) picks the anywhere links, which also select the matching net in englishNetRead.
  timeTreeNet(state, stages.text.m_sylVs, englishParam(state.range(1) != 0), 0, 1);
}

void englishNetRead(benchmark::State& state) {
  englishStages& stages = englishStages::get(static_cast<int>(state.range(0)));
  timeNetRead(state, stages.netVs[state.range(1) != 0], stages.dict);
}

void englishArgs(benchmark::internal::Benchmark* b) {
  // Four cases: 1000 and 10000 texts, each without and with anywhere links.
  b->ArgNames({"texts", "anywhere"})->Unit(benchmark::kMillisecond);
  for (int count : {1000, 10000}) {
    for (int anywhere : {0, 1}) b->Args({count, anywhere});
  }
}

void perTextCount(benchmark::internal::Benchmark* b) {
  b->ArgNames({"texts"})->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

// Normalisation, listing and dictionary don't use the anywhere links, so they run per text count
// only.
BENCHMARK(englishNormalise)->Apply(perTextCount);
BENCHMARK(englishListing)->Apply(perTextCount);
BENCHMARK(englishPronDict)->Apply(perTextCount);
BENCHMARK(englishTreeNet)->Apply(englishArgs);
BENCHMARK(englishNetRead)->Apply(englishArgs);

// ---------------------------------------------------------------------------------------------
// (c) Chinese recog

recogParam chineseParam() {
  recogParam param;
  param.language = "chinese";
  param.function = "recog";
  param.comparisonMode = 1;
  return param;
}

struct chineseStages {
  dictClass dict;  // generated pam (with sil and the fillers) and Big5 wpa
  textClass text;  // 1000 normalised texts, listed
  std::map<bool, Strings> netVs;

  static chineseStages& get() {
    static chineseStages stages;
    return stages;
  }

 private:
  chineseStages() {
    quietStdout quiet;
    MacroSetDescription description;
    // A generated set of 300 models whose names feed the pam.
    description.modelNum = 300;
    GeneratedMacroSet set = generateMacroSet(description);
    macroClass models;
    std::string path = scratchFile("chinese.mac", set.mac);
    models.loadMacro(path.c_str(), 1);
    removeScratch(path);
    // After the insertions, the two fillers sit at pam[0] and pam[1] and the generated lines
    // follow from pam[2], which the syllable draw below relies on.
    std::vector<pamLine> pam = generatePam(set.names, 1300, 3);
    // fillerC and fillerV take the first two model names, sil the third.
    pam.insert(pam.begin(), {{"fillerC", {set.names[0]}}, {"fillerV", {set.names[1]}}});
    pam.push_back({"sil", {set.names[2]}});
    dict.pronDictParse(pamText(pam), "chinese.pam", models);

    // 3000 Big5 characters in byte order; most have one syllable, some two or three.
    std::mt19937 random(8);
    // 94 trail bytes per lead, so 31 full leads give 2914 entries and the 32nd stops after 86
    // more, at 3000.
    for (int lead = 0xA4; lead <= 0xC6 && dict.m_wpa.size() < 3000; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE && dict.m_wpa.size() < 3000; ++trail) {
        wpaEntry& entry = dict.m_wpa.emplace_back();
        entry.word = {static_cast<char>(lead), static_cast<char>(trail)};
        // One syllable, one more with chance 1 in 7 and another with chance 1 in 31, so 1 to 3.
        int syllables = 1 + static_cast<int>(random() % 7 == 0) + static_cast<int>(random() % 31 == 0);
        for (int k = 0; k < syllables; ++k) {
          // Each syllable is a generated pam word with a tone from 1 to 5.
          entry.pa.push_back(pam[2 + random() % 1300].word);
          entry.tone.push_back(std::to_string(1 + random() % 5));
        }
      }
    }
    for (int t = 0; t < 1000; ++t) {
      std::string characters;
      // 4 + random() % 9 gives 4 to 12 characters, each two bytes, drawn from the 3000.
      int length = 4 + static_cast<int>(random() % 9);
      for (int c = 0; c < length; ++c) characters += dict.m_wpa[random() % dict.m_wpa.size()].word;
      text.m_txtVs.push_back(characters);
    }
    text.txtVsNormalize("chinese");
    text.text2sylVs4chinese(dict.m_wpa);
    // Tree nets without and with filler loops, copied out as for English.
    for (bool fillers : {false, true}) {
      text.sylVs2treeNet(chineseParam(), fillers, 0, 1);
      netVs[fillers] = text.m_netVs;
    }
  }
};

void chineseNormalise(benchmark::State& state) { timeNormalise(state, chineseStages::get().text, "chinese"); }

void chineseListing(benchmark::State& state) {
  chineseStages& stages = chineseStages::get();
  textClass text;
  text.m_txtVsNormalized = stages.text.m_txtVsNormalized;
  for (auto _ : state) text.text2sylVs4chinese(stages.dict.m_wpa);
  rate(state, "texts/s", static_cast<double>(text.m_txtVsNormalized.size()));
  rate(state, "paths/s", static_cast<double>(text.m_sylVs.size()));
  state.counters["paths"] = static_cast<double>(text.m_sylVs.size());
}

void chineseTreeNet(benchmark::State& state) {
  // range(0) passes 0 or 1 as the fillers argument.
  timeTreeNet(state, chineseStages::get().text.m_sylVs, chineseParam(), static_cast<int>(state.range(0)), 1);
}

void chineseNetRead(benchmark::State& state) {
  chineseStages& stages = chineseStages::get();
  timeNetRead(state, stages.netVs[state.range(0) != 0], stages.dict);
}

BENCHMARK(chineseNormalise)->Unit(benchmark::kMillisecond);
BENCHMARK(chineseListing)->Unit(benchmark::kMillisecond);
BENCHMARK(chineseTreeNet)->ArgName("fillers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(chineseNetRead)->ArgName("fillers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// (d) Assess of one English text of 1000 words

struct assessStages {
  textClass text;  // the one text
  dictClass dict;  // its dictionary
  Strings sausage, tree;

  static assessStages& get() {
    static assessStages stages;
    return stages;
  }

  static recogParam sausageParam() {
    recogParam param = englishParam(false);
    param.function = "assess";
    param.netType = 1;
    param.usePaddedSoftSil = 1;
    return param;
  }
  static recogParam treeParam() {
    recogParam param = englishParam(true);
    param.function = "assess";
    param.addLink4forwardJump = 1;
    param.addLink4skippableTrailingSil = 1;
    param.addLink4skippableLeadingSil = 1;
    return param;
  }

 private:
  assessStages() {
    englishResources& resources = englishResources::get();
    quietStdout quiet;
    // The words of 400 drawn texts, cut to 1000, make the single text.
    Strings texts = englishTexts(400);
    std::string joined;
    std::vector<std::string> words;
    for (const std::string& t : texts) strSplit(t, ' ', words, 1);
    words.resize(1000);
    strVecJoin(words, " ", joined);
    text.m_txtVs = {joined};
    text.txtVsNormalize("english");
    dict.m_wpa = resources.words.m_wpa;
    pronDictCreate(dict, text.m_txtVsNormalized, resources.models);
    // The sausage net is built from the text and the full wpa.
    text.text2sausageNet(dict.m_wpa, sausageParam());
    sausage = text.m_netVs;
    // One pronunciation per word: a single path.
    std::string path;
    for (const std::string& word : words) {
      path += path.empty() ? "" : "-";
      // Each word's first pronunciation, joined with '-' into one listing-style path.
      path += dict.m_wpa[static_cast<size_t>(dict.wpaSearch(word))].pa[0];
    }
    text.m_sylVs = {path + "\t0"};
    // Overwrites m_netVs on the same text, which is why the sausage lines were copied first.
    text.sylVs2treeNet(treeParam(), 0, 1, 1);
    tree = text.m_netVs;
  }
};

void assessSausageNet(benchmark::State& state) {
  assessStages& stages = assessStages::get();
  // A copy of the stage's text, so rebuilding its net never touches the shared stage.
  textClass text = stages.text;
  recogParam param = assessStages::sausageParam();
  for (auto _ : state) text.text2sausageNet(stages.dict.m_wpa, param);
  netCounters(state, text.m_netVs);
}

void assessTreeNet(benchmark::State& state) {
  assessStages& stages = assessStages::get();
  textClass text = stages.text;
  recogParam param = assessStages::treeParam();
  quietStdout quiet;
  for (auto _ : state) text.sylVs2treeNet(param, 0, 1, 1);
  netCounters(state, text.m_netVs);
}

void assessNetRead(benchmark::State& state) {
  assessStages& stages = assessStages::get();
  // Arg 0 reads the sausage net, 1 the tree net.
  timeNetRead(state, state.range(0) ? stages.tree : stages.sausage, stages.dict);
}

BENCHMARK(assessSausageNet)->Unit(benchmark::kMillisecond);
BENCHMARK(assessTreeNet)->Unit(benchmark::kMillisecond);
BENCHMARK(assessNetRead)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// (e) Matching against the listing of (a)

void matchListing(benchmark::State& state) {
  // Always the 1000-text stage of (a).
  englishStages& stages = englishStages::get(1000);
  textClass text = stages.text;
  recogParam param = englishParam(false);
  param.comparisonMode = static_cast<int>(state.range(0));
  // Best paths of every 97th line: sil, its pronunciations, sil.
  std::vector<std::unique_ptr<viterbiCandidate>> candidates;
  for (size_t line = 0; line < text.m_sylVs.size(); line += 97) {
    Strings items;
    // The path part of a line, before its tab, split at '-' into pronunciations, then wrapped in
    // sil.
    strSplit(text.m_sylVs[line].substr(0, text.m_sylVs[line].find('\t')), '-', items, 0);
    items.insert(items.begin(), "sil");
    items.push_back("sil");
    auto& candidate = candidates.emplace_back(std::make_unique<viterbiCandidate>());
    candidate->sylNum = static_cast<int>(items.size());
    // Each item's index in the stage's dictionary.
    for (size_t k = 0; k < items.size(); ++k) candidate->sylIndex[k] = stages.dict.pronDictSearch(items[k]);
  }
  std::vector<const viterbiCandidate*> list;
  // Raw pointers for pinyin2text; candidates keeps ownership.
  for (const auto& c : candidates) list.push_back(c.get());
  std::vector<int> textIndices, sylIndices;
  size_t next = 0;
  for (auto _ : state) {
    textIndices.clear();
    sylIndices.clear();
    benchmark::DoNotOptimize(
        text.pinyin2text(static_cast<int>(next), list.data(), stages.dict, textIndices, sylIndices, param));
    // next cycles 0, 1, ..., list.size()-1 and wraps, so successive iterations pass successive
    // values.
    next = (next + 1) % list.size();
  }
  // Counts every listing line once per iteration.
  rate(state, "lines/s", static_cast<double>(text.m_sylVs.size()));
}

BENCHMARK(matchListing)->ArgName("mode")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
