/*
 * Recognises and scores one utterance once features, models, dictionary, texts and net are ready.
 * recogCore runs the Viterbi search. When the reported path does not reach the end of the net and
 * retryProbTh allows it, it searches again with a wider beam in a fresh arena. It then maps the
 * chosen candidate to texts and syllables, and builds the node list from the path or from a label
 * file. Next come the phone ranking, discount factors and scores, and finally the XML, score and
 * recogResult files when outputDir is set. Phase timers and recogStepBegin bracket each stage for
 * the benchmark and for the out-of-memory message.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "chunkWriter.h"
#include "fatalError.h"
#include "featureFit.h"
#include "fileUtil.h"
#include "frameGeometry.h"
#include "frameVolume.h"
#include "netPrepare.h"
#include "recogCore.h"
#include "recogPhases.h"
#include "recogStep.h"
#include "recogStrings.h"
#include "recogTask.h"
#include "stopwatch.h"
#include "stringUtil.h"
#include "viterbi.h"

namespace {

const char kSource[] = "lib\\recogTask";

// The sign is tested before the cast to size_t, which would otherwise turn -1 into a huge index
// that passes.
bool validIndex(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The text indexes must name texts: the core indexes m_txtVs with them.
void checkTextIndices(const std::vector<int>& textIndices, const textClass& text) {
  // An empty list is fatal because recogCore reads its front element.
  const int textNum = static_cast<int>(text.m_txtVs.size());
  if (textIndices.empty()) {
    fatalErrorf("Error: text index %d names no recognisable text (%d texts) (line %d in %s)", -1, textNum, 28,
                kSource);
  }
  // The index must be valid in both vectors, since recogCore reads m_txtVs and m_txtVsNormalized
  // with the same first index.
  for (int t : textIndices) {
    if (!validIndex(t, text.m_txtVs.size()) || !validIndex(t, text.m_txtVsNormalized.size())) {
      fatalErrorf("Error: text index %d names no recognisable text (%d texts) (line %d in %s)", t, textNum, 33,
                  kSource);
    }
  }
}

void setItems(const std::vector<int>& textIndices, const std::vector<int>& sylIndices, const textClass& text,
              mlfClass& result) {
  // Text items are always replaced; syllable items are replaced only when the text object has
  // syllable lines.
  result.m_textItem.clear();
  for (int t : textIndices) {
    printf("\ttextIndex=%d ===> %s\n", t, text.m_txtVs[t].c_str());
    result.m_textItem.push_back(text.m_txtVs[t]);
  }
  // With no syllable lines, m_sylItem keeps whatever it held before.
  if (text.m_sylVs.empty()) return;
  result.m_sylItem.clear();
  for (size_t i = 0; i < sylIndices.size(); ++i) {
    int s = sylIndices[i];
    // Indexes outside m_sylVs, such as the -1 of a path with no syllable line, are skipped without
    // an item.
    if (!validIndex(s, text.m_sylVs.size())) continue;
    printf("\tsylIndex[%d]=%d ===> %s\n", static_cast<int>(i), s, text.m_sylVs[s].c_str());
    result.m_sylItem.push_back(text.m_sylVs[s]);
  }
}

// The path is in the romanisation that pinyinType names, and the other two are derived with
// pinyinPathConvert. As used here, code 1 is kdx, 2 is mpa and 3 is hanyu. Any other pinyinType
// leaves all three fields as they were.
void setRomanisations(const recogParam& param, const std::string& path, int sylIndex, const dictClass& dict,
                      const textClass& text, mlfClass& result) {
  const auto& table = dict.m_pinyinTable;
  if (param.pinyinType == "kdx") {
    result.m_kdx = path;
    result.m_mpa = textClass::pinyinPathConvert(path, 1, 2, table);
    result.m_hanYu = textClass::pinyinPathConvert(path, 1, 3, table);
  } else if (param.pinyinType == "hanyu") {
    result.m_hanYu = path;
    result.m_mpa = textClass::pinyinPathConvert(path, 3, 2, table);
    result.m_kdx = textClass::pinyinPathConvert(path, 3, 1, table);
  }
  // The tone is set only when tone lines exist and sylIndex names one of them.
  if (!text.m_toneVs.empty() && validIndex(sylIndex, text.m_toneVs.size())) result.m_tone = text.m_toneVs[sylIndex];
}

// Step-12 volumes: volume frame k + beginFrame goes with node frame k.
void setVolumes(const int* samples, int sampleCount, int frameSize, int overlap, int beginFrame, mlfClass& result) {
  Stopwatch clock;
  // A recording shorter than one frame may give a frame count of zero or less; std::max keeps the
  // vector size non-negative.
  const int frameCount = sampleNum2frameNum(sampleCount, frameSize, overlap);
  std::vector<int> volumes(static_cast<size_t>(std::max(frameCount, 0)));
  frame2volume(samples, sampleCount, frameSize, overlap, volumes.data(), 1);
  clock.lap("Compute volume");
  // Volumes cover every frame of the recording, and the first beginFrame are dropped. With 100
  // frames and beginFrame 10, 90 volumes starting at frame 10 go to the nodes; with beginFrame at
  // or past the end, none do.
  if (beginFrame >= frameCount) {
    result.setNodeVolume(volumes.data(), 0);
  } else {
    result.setNodeVolume(volumes.data() + beginFrame, frameCount - beginFrame);
  }
}

// Keyword mode scores the matched nodes only; an unset range means all of them.
void keywordNodeRange(const textClass& text, int nodeCount, int* first, int* last) {
  *first = 0;
  *last = nodeCount - 1;
  // A negative start or length means no match was recorded, so the whole node list is scored.
  if (text.m_matchStart < 0 || text.m_matchLen < 0) return;
  *first = std::min(text.m_matchStart, nodeCount - 1);
  *last = std::min(text.m_matchStart + text.m_matchLen - 1, nodeCount - 1);
}

void writeXmlAndScore(const recogParam& param, const macroClass& models, const mlfClass& result) {
  // Without outputXmlFile the result goes to output.xml; checkXmlFileNameIsFree keeps a named file
  // off the fixed outputs.
  std::string path = param.outputDir + "/" + (param.outputXmlFile.empty() ? "output.xml" : param.outputXmlFile);
  result.xmlWrite(models, path.c_str(), param.language.c_str());
  printf("\t===> Saved %s\n", path.c_str());
  path = param.outputDir + "/score.txt";
  // score.txt holds only the overall score as one float.
  floatWrite(path.c_str(), result.m_overallScore);
  printf("\t===> Saved %s\n", path.c_str());
}

// What a search of the utterance reads besides its width.
struct searchInputs {
  const float* features;
  int vecSize;
  int frameNum;
  int modelNum;
  const macroClass* models;
  const dictClass* dict;
  const netClass* net;
  // Passed to viterbiSearch unchanged.
  int useDescCandidateNum;
};

// One search and the candidate it reports. The search object outlives it: the phone ranking
// aligns models with it.
struct searchOutcome {
  // Owns the arena; resetting it frees the arena before a wider one is built.
  std::unique_ptr<viterbiClass> search;
  int listLen;
  int best;       // list position of the reported candidate
  bool complete;  // its path reached the end of the net
};

searchOutcome searchOnce(const searchInputs& in, const searchWidth& width, int arenaLen) {
  recogStepBegin("searching");
  // The arena length and model count size the search object; the list length and best index are
  // filled in below.
  searchOutcome found{std::make_unique<viterbiClass>(arenaLen, in.modelNum), 0, 0, false};
  {
    recogPhaseTimer phase(&recogPhaseTimes::search);
    Stopwatch clock;
    // The beam width is an int parameter converted to float for the search; the return value is
    // the length of the final candidate list.
    found.listLen = found.search->viterbiSearch(*in.net, in.dict->m_pronDict, in.features, in.vecSize, in.frameNum,
                                                width.candidateNum, *in.models, static_cast<float>(width.probTh),
                                                in.useDescCandidateNum, width.minCandidateNum);
    clock.lap("Viterbi search");
  }
  printf("\tSearch width: candidateNum=%d, probTh=%d\n", width.candidateNum, width.probTh);
  // An empty list is fatal, so later code can index candidate 0.
  if (found.listLen <= 0) {
    fatalErrorf("Error: the Viterbi search returned no candidate (line %d in %s)", 137, kSource);
  }
  viterbiCandidate* const* candidates = found.search->m_candidate;
  const std::vector<pronDictEntry>& pronDict = in.dict->m_pronDict;
  found.best = findBestCandidate(candidates, found.listLen, *in.net, pronDict, *in.models);
  // Completeness is decided before the fallback, so a negative best becomes candidate 0 but still
  // counts as incomplete and can trigger the retry.
  found.complete = found.best >= 0 && pathCompletesNet(*candidates[found.best], *in.net, pronDict, *in.models);
  if (found.best < 0) found.best = 0;
  return found;
}

// A run with retryProbTh searches again after an incomplete path, unless a label file gives the path.
bool searchesAgain(const recogParam& param) { return param.retryProbTh > 0 && param.inputLabFile.empty(); }

// The width of that second search and its arena length.
searchWidth retryWidth(const recogParam& param, const netClass& net, int* arenaLen) {
  // candidateNum is filled by candidateNumbers. The minimum is the larger of the two minimums:
  // minCandidateNum 20 with retryMinCandidateNum 50 gives 50, and with 10 it gives 20.
  searchWidth width{0, param.retryProbTh, std::max(param.minCandidateNum, param.retryMinCandidateNum)};
  candidateNumbers(net.maxSuccessorNum(), width.minCandidateNum, param.maxCandidateNum, param.comparisonMode,
                   &width.candidateNum, arenaLen);
  return width;
}

}  // namespace

// The text indexes are joined with '#' and the texts likewise. Each line goes through chunkWriter,
// and finish completes the file before the "Saved" line is printed.
void writeRecogResult(const std::string& path, const mlfClass& result) {
  std::string indices;
  intVecJoin(result.m_textIndex, "#", indices);
  chunkWriter out(fopenOrFail(path.c_str(), "w"), path.c_str(), kSource);
  out.appendf("Text index=%s\n", indices.c_str());
  out.appendf("Text=%s\n", strVec2str(result.m_text, "#").c_str());
  out.appendf("Score=%f\n", result.m_timberScore);
  out.appendf("KDX=%s\n", result.m_kdx.c_str());
  out.appendf("MPA=%s\n", result.m_mpa.c_str());
  out.appendf("HanYu=%s\n", result.m_hanYu.c_str());
  out.appendf("Tone=%s\n", result.m_tone.c_str());
  out.appendf("LogProb=%f\n", result.m_logProb);
  out.finish();
  printf("\t===> Saved %s\n", path.c_str());
}

// English counts the space-separated words of the normalised text. Chinese normalises the raw text
// and halves its byte length, so 8 bytes give 4. Japanese and Taiwanese take the syllable line up
// to its first tab, split it on '-', drop empty pieces and filler names, so "ka-sp-ta" gives 2 if
// sp is a filler. Any other language gives 0.
int actualSylNum(const textClass& text, const std::string& language, int textIndex, int sylIndex,
                 int identifiedSylNum) {
  std::vector<std::string> fields;
  if (language == "english") {
    strSplit(text.m_txtVsNormalized[textIndex], ' ', fields, 0);
    return static_cast<int>(fields.size());
  }
  if (language == "chinese") {
    std::string normalized = text.m_txtVs[textIndex];
    text.textNormalize(normalized, language);
    return static_cast<int>(normalized.size() / 2);
  }
  if (language == "japanese" || language == "taiwanese") {
    if (!validIndex(sylIndex, text.m_sylVs.size())) return identifiedSylNum;
    const std::string& line = text.m_sylVs[sylIndex];
    strSplit(std::string_view(line).substr(0, line.find('\t')), '-', fields, 0);
    strVecRemoveEmpty(fields);
    return syllableItemCount(fields);
  }
  return 0;
}

// Only the arena length of the retry width is needed, so the returned width is discarded.
void checkRetryArena(const recogParam& param, const netClass& net, int modelNum) {
  if (!searchesAgain(param)) return;
  int arenaLen = 0;
  retryWidth(param, net, &arenaLen);
  // Taken and given back at once: the first search's arena is gone when the second is taken.
  viterbiClass probe(arenaLen, modelNum);
}

std::vector<int> recogTaskClass::recogCore(recogParam& param, const int* samples, int sampleCount, int sampleRate,
                                           int bitsPerSample, int frameSize, int overlap, int beginFrame,
                                           const float* features, int vecSize, int frameNum, int modelNum,
                                           int arenaLen, int candidateNum, macroClass& models, dictClass& dict,
                                           textClass& text, netClass& net, mlfClass& result) {
  // The feature vector size is checked against the models before any search runs.
  checkFeaturesFitModels(models, param, vecSize);
  const searchInputs in{features, vecSize, frameNum, modelNum, &models, &dict, &net, param.useDescCandidateNum};
  searchWidth width{candidateNum, param.probTh, param.minCandidateNum};
  searchOutcome found = searchOnce(in, width, arenaLen);
  // A label file's path replaces the search's, so its words are the ones identified and it is
  // complete; the search still gives the text and the log probability.
  const bool fromLabel = !param.inputLabFile.empty();
  // Only an incomplete first path leads to a second search, and never when a label file supplies
  // the path.
  if (!found.complete && searchesAgain(param)) {
    width = retryWidth(param, net, &arenaLen);
    printf("The Viterbi search path did not reach the end of the net: searching again with candidateNum=%d, "
           "probTh=%d\n",
           width.candidateNum, width.probTh);
    // The first arena goes before the wider one is taken.
    found.search.reset();
    found = searchOnce(in, width, arenaLen);
    printf("\tThe second search's path %s\n",
           found.complete ? "reached the end of the net" : "did not reach the end of the net either");
  }
  // Held in an optional so the scoring time can end at scoring.reset() below; otherwise the pitch
  // phase would be added to scoring as well.
  std::optional<recogPhaseTimer> scoring(std::in_place, &recogPhaseTimes::scoring);
  recogStepBegin("scoring");
  viterbiClass& search = *found.search;
  const int listLen = found.listLen;
  const int best = found.best;
  // The re-alignment overwrites the arena, and the final list with it.
  const float reportedScore = search.m_candidate[best]->score;

  std::vector<int> textIndices, sylIndices;
  // Fills the text and syllable indexes of the best candidate and returns its path, whose items
  // are separated by '-' as the split below expects.
  const std::string path = text.pinyin2text(best, search.m_candidate, dict, textIndices, sylIndices, param);
  checkTextIndices(textIndices, text);
  setItems(textIndices, sylIndices, text, result);
  const int t0 = textIndices.front();
  // The first syllable index, or -1 when the path names none; actualSylNum and setRomanisations
  // both accept -1.
  const int s0 = sylIndices.empty() ? -1 : sylIndices.front();

  std::vector<std::string> pathItems;
  if (fromLabel) {
    // With a label file, the nodes come from it, capped at the last feature frame, and the path
    // items are the node names.
    result.labFileRead(param.inputLabFile.c_str(), frameNum - 1);
    for (const mlfNode& node : result.m_node) pathItems.push_back(node.name);
  } else {
    // Without a label file, the nodes are aligned from the best candidate and the items come from
    // the '-' separated path.
    result.path2mlf(*search.m_candidate[best], net, dict.m_pronDict, models);
    strSplit(path, '-', pathItems, 0);
  }
  const bool complete = found.complete || fromLabel;
  // Fillers and silences are not counted, so a full path can match the syllable count of its text.
  result.m_identifiedSylNum = syllableItemCount(pathItems);
  result.m_actualSylNum = actualSylNum(text, param.language, t0, s0, result.m_identifiedSylNum);

  // The confusing-path check runs only for an assessment that has a syllable file and an output
  // directory. It gets the list length and the width of the last search.
  if (!param.outputDir.empty() && !param.sylFile.empty() && param.function == "assess") {
    confusingPathCheck(param, features, vecSize, frameNum, {listLen, width.probTh, width.minCandidateNum}, search,
                       models, dict, text, sylIndices, result);
  }

  result.setNodeText(text.m_txtVsNormalized[t0], param);
  result.m_path = path;
  result.m_timberScore = -100000;
  // Taken from the score saved before the re-alignment overwrote the candidate list.
  result.m_logProb = reportedScore;
  result.m_textIndex = textIndices;
  for (int t : textIndices) result.m_text.push_back(text.m_txtVs[t]);
  if (param.language == "chinese") setRomanisations(param, path, s0, dict, text, result);
  result.setPitchedFlag(dict, param);
  setVolumes(samples, sampleCount, frameSize, overlap, beginFrame, result);

  printf("\tFind the phone ranking...\n");
  result.findPhoneRanking(features, vecSize, frameNum, models, search, param);
  printf("\tCompute possible score discount factors...\n");
  const int nodeCount = static_cast<int>(result.m_node.size());
  // Keyword mode (3) scores only the matched node range, always treats it as complete and sets the
  // actual count to -1. Every other mode scores all nodes with the real completeness flag.
  if (param.comparisonMode != 3) {
    result.computeDiscountFactors(0, nodeCount - 1, complete);
    result.computeScore(0, nodeCount - 1, param, models);
  } else {
    result.m_actualSylNum = -1;
    int first = 0, last = 0;
    keywordNodeRange(text, nodeCount, &first, &last);
    result.computeDiscountFactors(first, last, true);
    result.computeScore(first, last, param, models);
  }
  // Comes after the ranking, discounts and scores. The volumes were already offset by beginFrame
  // in setVolumes.
  result.shiftFrames(beginFrame);
  scoring.reset();

  if (param.getPitch != 0) {
    recogPhaseTimer phase(&recogPhaseTimes::pitch);
    recogStepBegin("computing the volume and pitch");
    Stopwatch clock;
    ptParam pt;
    // Pitch uses the whole recording. Both thresholds are zeroed after ptParamSet, so values for
    // them in ptParamFile have no effect here.
    ptParamSet(pt, sampleRate, bitsPerSample, 1, param.ptParamFile.c_str());
    pt.volThresholding = 0;
    pt.clarityThresholding = 0;
    computeVolumePitch(samples, sampleCount, pt, result);
    clock.lap("Volume and pitch computation (based on the whole utterance)");
  }

  // Files are written only when outputDir is set; the writing time is added to the scoring phase.
  if (!param.outputDir.empty()) {
    recogPhaseTimer phase(&recogPhaseTimes::scoring);
    recogStepBegin("writing the results in " + param.outputDir);
    writeXmlAndScore(param, models, result);
    writeRecogResult(param.outputDir + "/recogResult.txt", result);
  }
  // checkTextIndices has ensured this list is non-empty, so the caller can read its front.
  return textIndices;
}
