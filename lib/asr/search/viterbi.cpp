/*
 * Runs a frame-by-frame Viterbi beam search over a net of nodes, each node carrying a
 * pronunciation of phone models with three emitting states. viterbiSearch checks its inputs,
 * builds the node and model tables with prepareNet, and seeds the first frame. Then, for each
 * frame, it makes room in the history, extends the candidates, recombines, sorts and prunes.
 * extendFrame appends copies for state, phone and node moves after the live candidates and
 * advances each live candidate in place by its self-loop. finishSearch closes the survivors and
 * writes them into arena records, and findBestCandidate picks a record that ends the net. m_list
 * entries reach m_history heads through their arenaIndex.
 */
#include "viterbi.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "fatalError.h"

// Every allocation happens inside try, so a bad_alloc becomes a fatal error that reports the arena
// size; the members are assigned only after all allocations succeed.
viterbiClass::viterbiClass(int arenaLen, int modelNum) : m_modelNum(modelNum), m_arenaLen(arenaLen) {
  if (arenaLen < 0 || modelNum < 0) {
    fatalErrorf("Error: viterbiClass(arenaLen=%d, modelNum=%d): negative count (line %d of file %s)", arenaLen,
                modelNum, 13, VITERBI_SOURCE);
  }
  zeroedBlock arena;
  std::unique_ptr<viterbiCandidate*[]> candidates;
  std::unique_ptr<stateProbCache[]> cache;
  try {
    // Only the pages of the slots a search reaches are filled; on huge pages, a few faults do it.
    arena = allocateZeroed(static_cast<size_t>(arenaLen) * sizeof(viterbiCandidate));
    if (arenaLen > 0) candidates.reset(new viterbiCandidate*[static_cast<size_t>(arenaLen)]);
    if (modelNum > 0) cache.reset(new stateProbCache[static_cast<size_t>(modelNum)]);
    m_list.resize(arenaLen);
  } catch (const std::bad_alloc&) {
    const double megabytes = static_cast<double>(static_cast<int64_t>(arenaLen) * sizeof(viterbiCandidate)) / 1048576.0;
    fatalErrorf("Error: cannot allocate the candidate arena of %d slots (%.1f MB) (line %d of file %s)", arenaLen,
                megabytes, 27, VITERBI_SOURCE);
  }
  m_arenaBlock = std::move(arena);
  m_arena = static_cast<viterbiCandidate*>(m_arenaBlock.get());
  m_candidate = candidates.release();
  m_stateProbCache = cache.release();
  // Record pointer i starts on arena slot i.
  for (int i = 0; i < arenaLen; ++i) m_candidate[i] = &m_arena[i];
  clearStateProbCache();
}

viterbiClass::~viterbiClass() {
  delete[] m_candidate;
  delete[] m_stateProbCache;
}

void viterbiClass::clearStateProbCache() {
  for (int m = 0; m < m_modelNum; ++m) {
    for (const float*& key : m_stateProbCache[m].frameKey) key = nullptr;
  }
}

int viterbiClass::findStartNode(const netClass& net) {
  // The start is the only node with no incoming link; anything but exactly one such node is fatal.
  std::vector<int> incoming(net.m_node.size(), 0);
  for (const netNode& node : net.m_node) {
    for (int target : node.outLinks) ++incoming[static_cast<size_t>(target)];
  }
  int start = -1;
  int count = 0;
  for (size_t n = 0; n < incoming.size(); ++n) {
    if (incoming[n] == 0) {
      start = static_cast<int>(n);
      ++count;
    }
  }
  if (count != 1) fatalErrorf("Error: more than one starting nodes! (line %d of file %s)", 271, VITERBI_SOURCE);
  return start;
}

int viterbiClass::findEndNode(const netClass& net) {
  int end = -1;
  int count = 0;
  for (size_t n = 0; n < net.m_node.size(); ++n) {
    // Likewise the end is the only node without out-links.
    if (net.m_node[n].outLinks.empty()) {
      end = static_cast<int>(n);
      ++count;
    }
  }
  if (count != 1) fatalErrorf("Error: more than one ending nodes! (line %d of file %s)", 286, VITERBI_SOURCE);
  return end;
}

void viterbiClass::checkCacheSize(const macroClass& macro) const {
  // The cache holds m_modelNum entries, fixed by the constructor, so a larger model set would
  // index past it.
  if (macro.m_modelNum > m_modelNum) {
    fatalErrorf("Error: macro.m_modelNum=%d exceeds modelNum=%d of the likelihood cache (line %d of file %s)",
                macro.m_modelNum, m_modelNum, 81, VITERBI_SOURCE);
  }
}

void viterbiClass::prepareNet(const netClass& net, const std::vector<pronDictEntry>& pronDict,
                              const macroClass& macro) {
  m_models.resize(static_cast<size_t>(macro.m_modelNum));
  for (int m = 0; m < macro.m_modelNum; ++m) {
    const hmmModel& model = macro.m_model[m];
    searchModel& info = m_models[static_cast<size_t>(m)];
    info.stateNum = model.stateNum;
    for (int s = 0; s < MAX_STATE_NUM; ++s) {
      // Per emitting state s: stay is transp[s+1][s+1] and move is transp[s+1][s+2]; for s=0,
      // these are transp[1][1] and transp[1][2].
      info.stay[s] = model.transp[s + 1][s + 1];
      info.move[s] = model.transp[s + 1][s + 2];
    }
  }
  const size_t nodeNum = net.m_node.size();
  m_nodes.resize(nodeNum);
  m_slotNum.resize(nodeNum);
  for (size_t n = 0; n < nodeNum; ++n) {
    const netNode& node = net.m_node[n];
    const int id = static_cast<int>(n);
    searchNode& info = m_nodes[n];
    info = {nullptr, 0, node.sylIndex, node.penalty, node.successors.data(), static_cast<int>(node.successors.size())};
    m_slotNum[n] = 3;  // a cleared slot may sit on a null node 0
    if (node.sylIndex < 0) continue;
    if (static_cast<size_t>(node.sylIndex) >= pronDict.size()) {
      fatalErrorf("Error: node %d (%s): sylIndex=%d outside [0, %d] (line %d of file %s)", id, node.word.c_str(),
                  node.sylIndex, static_cast<int>(pronDict.size()) - 1, 109, VITERBI_SOURCE);
    }
    const std::vector<int>& models = pronDict[static_cast<size_t>(node.sylIndex)].modelIndex;
    if (models.empty()) {
      fatalErrorf("Error: node %d (%s): empty pronunciation at sylIndex=%d (line %d of file %s)", id,
                  node.word.c_str(), node.sylIndex, 114, VITERBI_SOURCE);
    }
    for (size_t p = 0; p < models.size(); ++p) {
      const int m = models[p];
      if (m < 0 || m >= macro.m_modelNum) {
        fatalErrorf("Error: node %d (%s): model index %d of phone %d outside [0, %d] (line %d of file %s)", id,
                    node.word.c_str(), m, static_cast<int>(p), macro.m_modelNum - 1, 120, VITERBI_SOURCE);
      }
      const int stateNum = macro.m_model[m].stateNum;
      if (stateNum < 3 || stateNum > MAX_HMM_STATE_NUM) {
        fatalErrorf("Error: node %d (%s): model %d (%s) has stateNum=%d outside [3, %d] (line %d of file %s)", id,
                    node.word.c_str(), m, macro.m_model[m].name, stateNum, MAX_HMM_STATE_NUM, 125,
                    VITERBI_SOURCE);
      }
    }
    info.models = models.data();
    info.phoneNum = static_cast<int>(models.size());
    // Slot = phone*3 + state: two phones take 6 slots, and slot 4 is phone 1, state 1.
    m_slotNum[n] = 3 * info.phoneNum;
  }
  m_list.layoutSlots(m_slotNum);
}

int viterbiClass::viterbiSearch(const netClass& net, const std::vector<pronDictEntry>& pronDict,
                                const float* features, int vecSize, int frameNum, int candidateNum,
                                const macroClass& macro, float probTh, int useDescCandidateNum,
                                int minCandidateNum) {
  // The cache reset below writes macro.m_modelNum entries.
  checkCacheSize(macro);
  clearStateProbCache();
  const int startNode = findStartNode(net);
  const int endNode = findEndNode(net);
  const netNode& start = net.m_node[static_cast<size_t>(startNode)];
  const bool wordStart = start.sylIndex >= 0;
  // A start node that is a word is seeded alone; otherwise each of its successors is seeded.
  const int seedNum = wordStart ? 1 : static_cast<int>(start.successors.size());
  if (candidateNum > m_arenaLen) {
    fatalErrorf("Error: m_arenaLen=%d, candidateNum=%d (line %d of file %s)", m_arenaLen, candidateNum, 434,
                VITERBI_SOURCE);
  }
  if (seedNum > candidateNum) {
    fatalErrorf("Error: nodeNumForFirstFrame=%d, candidateNum=%d (line %d of file %s)", seedNum, candidateNum, 437,
                VITERBI_SOURCE);
  }
  prepareNet(net, pronDict, macro);
  checkStreamLayout(macro, vecSize);
  if (frameNum < 1 || features == nullptr) {
    fatalErrorf("Error: no feature frames to search: frameNum=%d%s (line %d of file %s)", frameNum,
                features == nullptr ? ", features=NULL" : "", 160, VITERBI_SOURCE);
  }
  if (seedNum == 0) {
    fatalErrorf("Error: nodeNumForFirstFrame=0: start node %d (%s) leads to no word (line %d of file %s)", startNode,
                start.word.c_str(), 164, VITERBI_SOURCE);
  }

  const searchInput in{features, vecSize, frameNum, &macro, endNode};
  m_list.resize(m_arenaLen);
  // Clears heads 0..candidateNum-1, while resize has set every entry to LOG_ZERO, so unseeded
  // positions up to candidateNum are dead and skipped.
  m_history.reset(m_arenaLen, candidateNum);
  // No transition and no node penalty in the first frame.
  for (int i = 0; i < seedNum; ++i) {
    const int node = wordStart ? startNode : start.successors[static_cast<size_t>(i)];
    // Only the first state's emission at frame 0: no transition and no penalty.
    const float score = stateProb(row(in, 0), macro, m_nodes[static_cast<size_t>(node)].models[0], 0);
    m_history[i].node = node;
    m_list[i] = {score, node, 0, i};
  }

  for (int t = 1; t < frameNum; ++t) {
    // Must come before extendFrame, which appends up to one phone step and one node step per new
    // entry.
    m_history.makeRoom(m_list, candidateNum);
    // The returned count includes the appended copies, and recombine, sort and prune all act on
    // that count.
    const int count = extendFrame(t, candidateNum, in);
    m_list.recombine(count);
    m_list.candidateSort(0, count - 1);
    candidateNum = m_list.candidatePrune(t, candidateNum, probTh, useDescCandidateNum, minCandidateNum);
  }
  // finishSearch appends one more step of each kind per candidate, so room is made again.
  m_history.makeRoom(m_list, candidateNum);
  finishSearch(candidateNum, in);
  return candidateNum;
}

// Overwrites the head of list position pos with a copy of head from, sharing its chains, and gives
// the entry its new place; the entry keeps its own arenaIndex.
pathHistory::head& viterbiClass::extendInto(int pos, int from, int node, int phone, int state, float score) {
  listEntry& entry = m_list[pos];
  pathHistory::head& to = m_history[entry.arenaIndex];
  to = m_history[from];
  to.state = state;
  to.phone = phone;
  to.node = node;
  entry.score = score;
  entry.node = node;
  entry.slot = phone * 3 + state;
  ++m_stats.extensions;
  m_stats.copiedBytes += sizeof(pathHistory::head);
  return to;
}

int viterbiClass::extendFrame(int t, int candidateNum, const searchInput& in) {
  const macroClass& macro = *in.macro;
  const float* x = row(in, t);
  const int lastSlot = m_arenaLen - 1;
  // Copies go after the first candidateNum positions, which are updated in place at the end of
  // each pass.
  int lastPos = candidateNum;
  bool full = false;
  auto stateFull = [&](int c) {
    printf("Warning: Arena is full! frameId=%d, candidateId=%d, lastPos (%d) > m_arenaLen-1 (%d)!\n", t, c, lastPos,
           lastSlot);
    full = true;
  };
  auto branchFull = [&](int c, int j, int successorNum) {
    printf("Warning: Arena is full! frameId=%d/%d, candidateId=%d/%d, branchId=%d/%d, lastPos (%d) > m_arenaLen-1 "
           "(%d)!\n",
           t, in.frameNum, c, candidateNum, j, successorNum, lastPos, lastSlot);
    full = true;
  };

  for (int c = 0; c < candidateNum; ++c) {
    const listEntry cur = m_list[c];
    if (cur.score <= LOG_ZERO) continue;
    const searchNode& node = m_nodes[static_cast<size_t>(cur.node)];
    const int phone = cur.slot / 3;
    const int s = cur.slot % 3;
    const int model = node.models[phone];
    const searchModel& m = m_models[static_cast<size_t>(model)];
    // With the arena full, the copies stop but every live candidate still takes this frame.
    if (!full) {
      const int from = cur.arenaIndex;
      const float leave = cur.score + m.move[s];
      // stateNum counts two non-emitting states: with stateNum 5, s=1 moves to state 2, and s=2
      // has finished the phone.
      if (s + 3 < m.stateNum) {
        if (lastPos > lastSlot) {
          stateFull(c);
        } else {
          extendInto(lastPos, from, cur.node, phone, s + 1, leave + stateProb(x, macro, model, s + 1));
          if (++lastPos > lastSlot) stateFull(c);
        }
      } else if (phone + 1 < node.phoneNum) {
        if (lastPos > lastSlot) {
          stateFull(c);
        } else {
          const float score = leave + stateProb(x, macro, node.models[phone + 1], 0);
          m_history.addPhone(extendInto(lastPos, from, cur.node, phone + 1, 0, score), phone, t - 1, score);
          if (++lastPos > lastSlot) stateFull(c);
        }
      } else {
        // At a node's last phone there is one copy per successor, each closing the node and its
        // last phone.
        for (int j = 0; j < node.successorNum && !full; ++j) {
          if (lastPos > lastSlot) {
            branchFull(c, j, node.successorNum);
            break;
          }
          const int next = node.successors[j];
          const searchNode& target = m_nodes[static_cast<size_t>(next)];
          // A branch into the end node gets LOG_ZERO, so no live candidate ever sits on the end
          // node.
          const float score =
              next == in.endNode ? LOG_ZERO : (leave + stateProb(x, macro, target.models[0], 0)) + target.penalty;
          pathHistory::head& copy = extendInto(lastPos, from, next, 0, 0, score);
          m_history.closeNode(copy, cur.node, node.sylIndex, t - 1, score);
          m_history.addPhone(copy, phone, t - 1, score);
          if (++lastPos > lastSlot) branchFull(c, j, node.successorNum);
        }
      }
    }
    // The candidate takes its self-loop in place, even when the arena is full.
    m_list[c].score = (cur.score + m.stay[s]) + stateProb(x, macro, model, s);
  }
  return lastPos;
}

void viterbiClass::finishSearch(int candidateNum, const searchInput& in) {
  for (int i = 0; i < candidateNum; ++i) {
    pathHistory::head& h = m_history[m_list[i].arenaIndex];
    const float score = m_list[i].score;
    // Every candidate is closed, so that any position findBestCandidate reports has its last
    // node and phone.
    if (h.node != in.endNode) {
      // A candidate not on the end node gets its node and phone closed at the last frame.
      m_history.closeNode(h, h.node, m_nodes[static_cast<size_t>(h.node)].sylIndex, in.frameNum - 1, score);
      m_history.addPhone(h, h.phone, in.frameNum - 1, score);
    }
    // The first records take the list, so that a short list maps few of the arena's pages.
    viterbiCandidate& cand = *m_candidate[i];
    m_history.write(h, cand);
    cand.score = score;
  }
}

namespace {

// A dead candidate was dropped by the beam or by recombination and no longer extended: no path.
// The node's link to the end may stand anywhere among its links.
bool liveEndsNet(const viterbiCandidate& cand, const netClass& net, int endNode) {
  // Dead or out-of-range candidates fail before the net is indexed.
  if (cand.score <= LOG_ZERO || cand.node < 0 || cand.node >= static_cast<int>(net.m_node.size())) return false;
  const netNode& node = net.m_node[static_cast<size_t>(cand.node)];
  return node.sylIndex >= 0 && std::find(node.outLinks.begin(), node.outLinks.end(), endNode) != node.outLinks.end();
}

bool inLastPhone(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict) {
  const int sylIndex = net.m_node[static_cast<size_t>(cand.node)].sylIndex;
  // A negative sylIndex turns huge under the size_t cast and fails here.
  if (static_cast<size_t>(sylIndex) >= pronDict.size()) return false;
  return cand.phone == static_cast<int>(pronDict[static_cast<size_t>(sylIndex)].modelIndex.size()) - 1;
}

// As an HTK-style decoder asks of a token at the final node: the path can leave its phone's model
// from its state. The search leaves from the last emitting state; a non-zero transition from
// another emitting state to the exit state is a way out too (zero entries stay 0 as the models load).
bool canLeavePhone(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                   const macroClass& macro) {
  const int sylIndex = net.m_node[static_cast<size_t>(cand.node)].sylIndex;
  const int model = pronDict[static_cast<size_t>(sylIndex)].modelIndex[static_cast<size_t>(cand.phone)];
  if (model < 0 || model >= macro.m_modelNum) return false;
  const hmmModel& hmm = macro.m_model[model];
  // With stateNum 5, the emitting states are 0..2, and 2 is the last.
  const int lastEmitting = hmm.stateNum - 3;
  if (cand.state < 0 || cand.state > lastEmitting) return false;
  // Row state+1 is the candidate's state; column stateNum-1 is the exit state.
  return cand.state == lastEmitting || hmm.transp[cand.state + 1][hmm.stateNum - 1] != 0;
}

// Live, ends the net, and can leave the last phone of its node at the last frame.
bool completesNet(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                  const macroClass& macro, int endNode) {
  return liveEndsNet(cand, net, endNode) && inLastPhone(cand, net, pronDict) &&
         canLeavePhone(cand, net, pronDict, macro);
}

}  // namespace

// Three passes with looser tests: first completing the net, then live on an end-linked word node
// in its last phone, then live on an end-linked word node. The first index to pass wins, and -1
// means no candidate passed any test.
int findBestCandidate(viterbiCandidate* const* candidates, int candidateNum, const netClass& net,
                      const std::vector<pronDictEntry>& pronDict, const macroClass& macro) {
  const int endNode = viterbiClass::findEndNode(net);
  for (int i = 0; i < candidateNum; ++i) {
    if (completesNet(*candidates[i], net, pronDict, macro, endNode)) return i;
  }
  for (int i = 0; i < candidateNum; ++i) {
    const viterbiCandidate& cand = *candidates[i];
    if (liveEndsNet(cand, net, endNode) && inLastPhone(cand, net, pronDict)) return i;
  }
  for (int i = 0; i < candidateNum; ++i) {
    if (liveEndsNet(*candidates[i], net, endNode)) return i;
  }
  return -1;
}

bool pathCompletesNet(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                      const macroClass& macro) {
  return completesNet(cand, net, pronDict, macro, viterbiClass::findEndNode(net));
}
