#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "chunkWriter.h"
#include "confusingPath.h"
#include "fileUtil.h"
#include "recogTask.h"
#include "stringUtil.h"
#include "viterbi.h"

namespace {

const char kSource[] = "lib\\recogTask";

// Big5 for "check whether the path taken is the confusing one".
const char kNotice[] =
    "\xc0\xcb\xac\x64\xac\x4f\xa7\x5f\xa8\xab\xa8\xec\xb2\x56\xb2\x63\xb8\xf4\xae\x7c "
    "(Check if a confusing path is taken instead of the correct one)\n";

std::string pathField(const std::string& sylVsLine) { return sylVsLine.substr(0, sylVsLine.find('\t')); }

bool endsWithSyl2(const std::string& name) {
  return name.size() >= 4 && std::string_view(name).substr(name.size() - 4) == "syl2";
}

// Padded paths carry sp items and a path like "a--b" empty ones; the walk skips filler nodes,
// so both would shift the comparison by one node.
std::vector<std::string> designatedSyllables(const std::string& designatedPath) {
  std::vector<std::string> items, syllables;
  strSplit(designatedPath, '-', items, 0);
  for (std::string& item : items) {
    if (!item.empty() && !isFillerNodeName(item)) syllables.push_back(std::move(item));
  }
  return syllables;
}

// Replaces node nodeIndex by the syllable aligned on the node's own frames.
void realignNode(int nodeIndex, const std::string& syllable, const float* features, int vecSize, int frameNum,
                 const searchWidth& width, viterbiClass& search, const macroClass& models, dictClass& dict,
                 const recogParam& param, mlfClass& result) {
  mlfNode& node = result.m_node[static_cast<size_t>(nodeIndex)];
  // A label file can place a node anywhere; the slice must lie within the matrix.
  if (node.begin < 0 || node.end < node.begin || node.end >= frameNum) {
    printf("Warning: node %d (%s) lies outside the feature frames 0 to %d; not re-aligned.\n", nodeIndex,
           node.name.c_str(), frameNum - 1);
    return;
  }
  netClass net;
  net.netVsRead(syllableNetVs(syllable), dict);
  const float* slice = features + static_cast<int64_t>(node.begin) * vecSize;
  const int listLen = search.viterbiSearch(net, dict.m_pronDict, slice, vecSize, node.end - node.begin + 1,
                                           width.candidateNum, models, static_cast<float>(width.probTh),
                                           param.useDescCandidateNum, width.minCandidateNum);
  mlfClass scratch;
  if (listLen > 0) {
    int best = findBestCandidate(search.m_candidate, listLen, net, dict.m_pronDict, models);
    if (best < 0) best = 0;
    scratch.path2mlf(*search.m_candidate[best], net, dict.m_pronDict, models);
  }
  if (scratch.m_node.empty()) {
    printf("Warning: re-alignment of node %d with %s gave no node; the node is kept.\n", nodeIndex,
           syllable.c_str());
    return;
  }
  mlfNode& replacement = scratch.m_node.front();
  replacement.begin += node.begin;
  replacement.end += node.begin;
  for (mlfPhone& phone : replacement.phone) {
    phone.begin += node.begin;
    phone.end += node.begin;
  }
  node = std::move(replacement);
}

}  // namespace

std::vector<std::string> syllableNetVs(const std::string& syllable) {
  return {"VERSION=1.0 (by recogCore())", "N=3\tL=2", "I=0\tW=!NULL", "I=1\tW=!NULL", "I=2\tW=" + syllable,
          "J=0\tS=0\tE=2", "J=1\tS=2\tE=1"};
}

void recogTaskClass::confusingPathCheck(const recogParam& param, const float* features, int vecSize, int frameNum,
                                        const searchWidth& width, viterbiClass& search, const macroClass& models,
                                        dictClass& dict, const textClass& text, const std::vector<int>& sylIndices,
                                        mlfClass& result) {
  const std::string filePath = param.outputDir + "/confusingPath.txt";
  // Closed on a fatal error too, so that the lines written before it stay.
  chunkWriter out(fopenOrFail(filePath.c_str(), "w"), filePath.c_str(), kSource);
  const int identified = sylIndices.empty() ? -1 : sylIndices.front();
  if (endsWithSyl2(param.sylFile)) {
    fputs(kNotice, stdout);
    // A sausage net names no syllable path (-1): there is no identified path to compare.
    if (identified > 0 && static_cast<size_t>(identified) < text.m_sylVs.size()) {
      const std::string designatedPath = pathField(text.m_sylVs.front());
      out.appendf("Designated: %s\n", designatedPath.c_str());
      out.appendf("Identified: %s\n", pathField(text.m_sylVs[identified]).c_str());
      const std::vector<std::string> designated = designatedSyllables(designatedPath);
      size_t j = 0;
      for (size_t n = 0; n < result.m_node.size() && j < designated.size(); ++n) {
        if (isFillerNodeName(result.m_node[n].name)) continue;
        const std::string& syllable = designated[j++];
        if (result.m_node[n].name == syllable) continue;
        out.appendf("%s ===> %s\n", syllable.c_str(), result.m_node[n].name.c_str());
        realignNode(static_cast<int>(n), syllable, features, vecSize, frameNum, width, search, models, dict,
                    param, result);
      }
    }
  }
  out.finish();
  printf("\t===> Saved %s\n", filePath.c_str());
}
