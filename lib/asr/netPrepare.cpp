/*
 * Prepares a task's recognition net. It reads and normalizes the text and turns it into syllable
 * paths, builds the English pronunciation dictionary, then reads a net file or generates a sausage
 * or tree net, saving stages under outputDir when one is set. Last, it sets filler penalties and
 * sizes the search from the longest successor list. The dictionary is built before the net is read
 * or generated, and candidateNumbers runs only after the net and its successor lists exist.
 */
#include <climits>
#include <cstdint>
#include <cstdio>

#include "fatalError.h"
#include "dictFromTexts.h"
#include "fileUtil.h"
#include "netPrepare.h"
#include "recogTask.h"
#include "stopwatch.h"
#include "stringUtil.h"

namespace {

std::string outputPath(const recogParam& param, const char* name) { return param.outputDir + "/" + name; }

void saveLines(const recogParam& param, const char* name, const std::vector<std::string>& lines) {
  std::string path = outputPath(param, name);
  strVecWrite(path.c_str(), lines);
  printf("\t===> Saved %s\n", path.c_str());
}

// A syl file replaces the text conversion and forces netType 0. Otherwise only netType 0 converts
// by language, Japanese without a syl file is fatal, and other languages convert nothing.
void syllablePaths(recogParam& param, dictClass& dict, textClass& text, Stopwatch& clock) {
  if (!param.sylFile.empty()) {
    param.netType = 0;
    strVecRead(param.sylFile.c_str(), text.m_sylVs, 0);
    text.sylVsNormalize4japanese(param);
    clock.lapf("Read syl \"%s\" (Size=%d)", param.sylFile.c_str(), static_cast<int>(text.m_sylVs.size()));
    return;
  }
  if (param.netType == 0) {
    if (param.language == "chinese") {
      text.text2sylVs4chinese(dict.m_wpa);
    } else if (param.language == "english") {
      text.text2sylVs4english(dict.m_wpa);
    } else if (param.language == "japanese") {
      fatalErrorf("This is not allowed for Japanese! (line %d, file %s)", 516, "lib\\recogTask");
    }
  }
  // This lap is taken even when no conversion ran, as for netType 1.
  clock.lap("Texts to phonetic alphabets by exhaustive listing");
  printf("\tNo. of text entries = %d, no. of PA entries = %d\n", static_cast<int>(text.m_txtVs.size()),
         static_cast<int>(text.m_sylVs.size()));
  if (!param.outputDir.empty()) saveLines(param, "output.syl", text.m_sylVs);
}

void buildNet(const recogParam& param, dictClass& dict, textClass& text, netClass& net) {
  Stopwatch clock;
  // A given net file wins over both generated kinds.
  if (!param.netFile.empty()) {
    net.netRead(param.netFile.c_str(), dict);
    clock.lapf("Read net \"%s\" (nodeNum=%d)", param.netFile.c_str(), net.m_nodeNum);
    return;
  }
  // syllablePaths has already set netType to 0 when a syl file is given, so a sausage net comes
  // only from text.
  if (param.netType == 1 && param.sylFile.empty()) {
    text.sausageTextsCheck(param.language);
    text.text2sausageNet(dict.m_wpa, param);
    if (!param.outputDir.empty()) saveLines(param, "output.nt", text.m_txtVsNormalized);
    net.netVsRead(text.m_netVs, dict);
    clock.lapf("Generated sausage net (nodeNum=%d)", net.m_nodeNum);
    return;
  }
  // The leading and trailing sil nodes are added only when useEpd is 0.
  int addSilNodes = param.useEpd == 0 ? 1 : 0;
  if (param.function == "recog") {
    // In recog the second argument is 1 only for comparisonMode 3. Assess passes usePaddedSoftSil
    // as the third.
    text.sylVs2treeNet(param, param.comparisonMode == 3 ? 1 : 0, 0, addSilNodes);
  } else if (param.function == "assess") {
    text.sylVs2treeNet(param, 0, param.usePaddedSoftSil, addSilNodes);
  } else {
    fatalErrorf("Unknown recogParam.function = %s!", param.function.c_str());
  }
  net.netVsRead(text.m_netVs, dict);
  clock.lapf("Generated tree net (nodeNum=%d)", net.m_nodeNum);
}

// Both files hold the same net: text with words and texts, and netb with indexes only.
void saveNet(const recogParam& param, const netClass& net) {
  std::string path = outputPath(param, "output.net");
  net.netPrint(path.c_str());
  printf("\t===> Saved net file: %s\n", path.c_str());
  path = outputPath(param, "output.netb");
  net.netbWrite(path.c_str());
  printf("\t===> Saved net file: %s\n", path.c_str());
}

}  // namespace

// Normal mode: maxSuccessorNum 3 gives 12, which is below 20 and becomes 100; minCandidateNum 50
// leaves 100; maxCandidateNum 80 caps it to 80, for an arena of 400. Keyword mode with
// maxSuccessorNum 10 gives 200 and an arena of 20000. The cap comes after the floor, so
// maxCandidateNum wins.
void candidateNumbers(int maxSuccessorNum, int minCandidateNum, int maxCandidateNum, int comparisonMode,
                      int* candidateNum, int* arenaLen) {
  const bool keywordMode = comparisonMode == 3;
  // A negative maxCandidateNum caps the count at 0.
  const int64_t limit = maxCandidateNum < 0 ? 0 : maxCandidateNum;
  int64_t c = int64_t{keywordMode ? 20 : 4} * maxSuccessorNum;
  if (c < 20) c = 100;
  if (c < minCandidateNum) c = minCandidateNum;
  if (c > limit) c = limit;
  const int64_t len = c * (keywordMode ? 100 : 5);
  // Only the arena can pass INT_MAX: c is capped at maxCandidateNum, an int.
  if (len > INT_MAX) {
    fatalErrorf("Error: candidate number %d needs an arena of %lld slots, more than %d (line %d in %s)",
                static_cast<int>(c), static_cast<long long>(len), INT_MAX, 92, "lib\\recogTask");
  }
  *candidateNum = static_cast<int>(c);
  *arenaLen = static_cast<int>(len);
}

void recogTaskClass::netPrepare(recogParam& param, macroClass& models, dictClass& dict, textClass& text,
                                netClass& net, int* candidateNum, int* arenaLen) {
  const bool saving = !param.outputDir.empty();
  Stopwatch clock;
  text.txtRead(param.txtFile);
  // Assess joins all text lines into one, separated by spaces, so a single path spans the whole
  // text.
  if (param.function == "assess") {
    std::string joined;
    strVecJoin(text.m_txtVs, " ", joined);
    text.m_txtVs = {joined};
  }
  clock.lapf("Read text \"%s\" (m_txtVs.size()=%d)", param.txtFile.c_str(), static_cast<int>(text.m_txtVs.size()));
  text.txtVsNormalize(param.language);
  clock.lapf("text normalization (m_txtVsNormalized.size()=%d)", static_cast<int>(text.m_txtVsNormalized.size()));
  if (saving) saveLines(param, "output.nt", text.m_txtVsNormalized);

  clock.restart();
  syllablePaths(param, dict, text, clock);
  // Refused before the models are searched, not after.
  if (param.netType == 1 && text.m_txtVs.size() > 1) textClass::sausageComparisonModeCheck(param, text.m_txtVs.size());
  if (param.function == "assess" && param.usePaddedHardSp == 1) text.insertBetweenSyl("-sp-");

  // The English dictionary comes from the normalized texts and must exist before buildNet, whose
  // nets look up entries in m_pronDict.
  if (param.language == "english") {
    clock.restart();
    pronDictCreate(dict, text.m_txtVsNormalized, models);
    clock.lapf("Create m_pronDict from m_txtVs. (m_pronDict.size() = %d)", static_cast<int>(dict.m_pronDict.size()));
    if (saving) {
      std::string path = outputPath(param, "output.dic");
      dict.pronDictPrint(path.c_str(), models);
      printf("\t===> Saved %s\n", path.c_str());
    }
  }

  buildNet(param, dict, text, net);
  // Saved before the penalties are set, so the saved files carry the net structure and indexes but
  // no penalties.
  if (saving) saveNet(param, net);
  if (param.language != "japanese" && saving) {
    std::string path = outputPath(param, "output.wpa");
    wpaPrint4text(dict, path.c_str(), text, param.language.c_str());
    printf("\t===> Saved wpa file %s\n", path.c_str());
  }
  net.nodePenaltySet(static_cast<float>(param.nodePenalty));
  // maxSuccessorNum needs the successor lists that reading or generating the net filled.
  candidateNumbers(net.maxSuccessorNum(), param.minCandidateNum, param.maxCandidateNum, param.comparisonMode,
                   candidateNum, arenaLen);
}
