/*
 * Turns a search candidate into the result's nodes and phones. path2node makes one node per closed
 * node from the candidate's syllable arrays. path2phone then walks the closed phones, moving to
 * the next node each time phoneIndex returns to 0, and resolves each phone to a model through its
 * node's pronunciation. Every index taken from the candidate is checked against the dictionary,
 * the net or the model set, and is fatal when outside it. path2phone needs the nodes of path2node,
 * which path2mlf supplies by calling the two in that order.
 */
#include <algorithm>
#include <iterator>

#include "fatalError.h"
#include "mlf.h"
#include "viterbi.h"

namespace {

const char* const kSource = "lib\\mlf";

// The pronunciation of closed node k, checked against the dictionary.
const pronDictEntry& closedNodePron(const viterbiCandidate& cand, int k, const std::vector<pronDictEntry>& pronDict) {
  // sylIndex of a closed node is its entry in the pronunciation dictionary.
  int entry = cand.sylIndex[k];
  if (entry < 0 || static_cast<size_t>(entry) >= pronDict.size()) {
    fatalErrorf("Error: Closed node %d of the candidate has sylIndex=%d, outside the %zu entries of the "
                "pronunciation dictionary (line %d of %s)",
                k, entry, pronDict.size(), __LINE__, kSource);
  }
  return pronDict[entry];
}

void checkCount(int count, int limit, const char* name) {
  if (count < 0 || count > limit) {
    fatalErrorf("Error: The candidate has %s=%d, outside 0 to %d (line %d of %s)", name, count, limit, __LINE__,
                kSource);
  }
}

}  // namespace

void mlfClass::path2mlf(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                        const macroClass& macro) {
  path2node(cand, net, pronDict, macro);
  path2phone(cand, net, pronDict, macro);
}

void mlfClass::path2node(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                         const macroClass&) {
  // The count is checked before it sizes the reserve and bounds the loop.
  checkCount(cand.sylNum, MAX_SYL_NUM, "sylNum");
  m_node.clear();
  m_node.reserve(cand.sylNum);
  for (int k = 0; k < cand.sylNum; ++k) {
    const pronDictEntry& pron = closedNodePron(cand, k, pronDict);
    int netNodeIndex = cand.sylNode[k];
    if (netNodeIndex < 0 || static_cast<size_t>(netNodeIndex) >= net.m_node.size()) {
      fatalErrorf("Error: Closed node %d of the candidate has sylNode=%d, outside the %zu nodes of the net "
                  "(line %d of %s)",
                  k, netNodeIndex, net.m_node.size(), __LINE__, kSource);
    }
    mlfNode& node = m_node.emplace_back();
    node.name = pron.word;
    // The text comes from the net node, while the name comes from the dictionary entry.
    node.text = net.m_node[netNodeIndex].text;
    // A node starts one frame after the previous end frame; for example, end frames 9 and 24 give
    // nodes 0 to 9 and 10 to 24.
    node.begin = k == 0 ? 0 : cand.sylEndFrame[k - 1] + 1;
    node.end = cand.sylEndFrame[k];
  }
}

void mlfClass::path2phone(const viterbiCandidate& cand, const netClass&, const std::vector<pronDictEntry>& pronDict,
                          const macroClass& macro) {
  checkCount(cand.phoneNum, MAX_PHONE_NUM, "phoneNum");
  // A leading 0 moves k from -1 to node 0 before any phone is placed, so no phone is looked up
  // with k = -1.
  if (cand.phoneNum > 0 && cand.phoneIndex[0] != 0) {
    fatalErrorf("Error: The first closed phone of the candidate has phoneIndex=%d, not 0 (line %d of %s)",
                cand.phoneIndex[0], __LINE__, kSource);
  }
  // The phones of the node the search had not closed yet follow the last closed node: dropped.
  const int closedNodes = std::min(static_cast<int>(m_node.size()), cand.sylNum);
  int k = -1;
  for (int i = 0; i < cand.phoneNum; ++i) {
    // For example, phoneIndex 0 1 0 1 2 with two closed nodes gives nodes of 2 and 3 phones; a
    // further 0 would stop the loop.
    if (cand.phoneIndex[i] == 0 && ++k >= closedNodes) break;
    const pronDictEntry& pron = closedNodePron(cand, k, pronDict);
    int position = cand.phoneIndex[i];
    if (position < 0 || static_cast<size_t>(position) >= pron.modelIndex.size()) {
      fatalErrorf("Error: Closed phone %d of the candidate has phoneIndex=%d, beyond the %zu phones of \"%s\" "
                  "(line %d of %s)",
                  i, position, pron.modelIndex.size(), pron.word.c_str(), __LINE__, kSource);
    }
    int model = pron.modelIndex[position];
    if (model < 0 || model >= macro.m_modelNum) {
      fatalErrorf("Error: Closed phone %d of the candidate has model index %d, outside the %d models of the set "
                  "(line %d of %s)",
                  i, model, macro.m_modelNum, __LINE__, kSource);
    }
    mlfPhone& phone = m_node[k].phone.emplace_back();
    phone.name = macro.m_model[model].name;
    phone.modelIndex = model;
    // Phone frames follow the same rule as node frames: the first starts at 0, each later one
    // right after the one before.
    phone.begin = i == 0 ? 0 : cand.phoneEndFrame[i - 1] + 1;
    phone.end = cand.phoneEndFrame[i];
    phone.cumLogLike = cand.phoneScore[i];
  }
  // Every score of every node and phone is reset to -1, so later scoring starts from unset values
  // even on reused nodes.
  for (mlfNode& node : m_node) {
    node.timberScore = -1;
    std::fill(std::begin(node.timberScores), std::end(node.timberScores), -1.0f);
    for (mlfPhone& phone : node.phone) {
      phone.rank = -1;
      phone.rankRatio = -1;
      phone.timeRatio = -1;
      phone.timberScore = -1;
      std::fill(std::begin(phone.timberScores), std::end(phone.timberScores), -1.0f);
    }
  }
}
