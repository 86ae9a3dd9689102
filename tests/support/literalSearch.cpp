/*
 * Runs a frame-by-frame beam search over a net of syllable nodes, each expanded through the HMM
 * models of its pronunciation. Candidates live in a fixed arena reached through the m_candidate
 * pointer array. search resets and seeds the arena. For each frame, every live candidate takes its
 * self-loop in place, and copies written past the beam take the next state, phone or successor
 * node; then recombine, sort and prune run. stateProb keeps one likelihood per model and state for
 * the latest frame, and addPhone and closeNode append history entries.
 */
#include "literalSearch.h"

#include <cstdio>
#include <stdexcept>

#include "literalSort.h"
#include "referenceLikelihood.h"

namespace testsupport {

LiteralSearch::LiteralSearch(int arenaLen, int modelNum)
    : m_arenaLen(arenaLen),
      m_arena(new viterbiCandidate[static_cast<size_t>(arenaLen)]),
      m_candidate(static_cast<size_t>(arenaLen)),
      m_cache(static_cast<size_t>(modelNum)) {}

float LiteralSearch::stateProb(int frameId, int model, int state) {
  cacheEntry& entry = m_cache[static_cast<size_t>(model)];
  // A hit needs the same frame; only the latest frame per model and state is kept, and search
  // visits frames in order.
  if (entry.frameId[state] == frameId) return entry.value[state];
  const float* frame = m_features + static_cast<size_t>(frameId) * static_cast<size_t>(m_vecSize);
  entry.frameId[state] = frameId;
  entry.value[state] = referenceStateProb(frame, *m_macro, model, state);
  return entry.value[state];
}

void LiteralSearch::addPhone(viterbiCandidate& cand, int phoneIndex, int endFrame) {
  if (cand.phoneNum == MAX_PHONE_NUM) throw std::runtime_error("MAX_PHONE_NUM");
  cand.phoneIndex[cand.phoneNum] = phoneIndex;
  cand.phoneEndFrame[cand.phoneNum] = endFrame;
  // The phone's score is the candidate's running score at the time of the call.
  cand.phoneScore[cand.phoneNum] = cand.score;
  cand.phoneNum++;
}

void LiteralSearch::closeNode(viterbiCandidate& cand, int node, int endFrame) {
  if (cand.sylNum == MAX_SYL_NUM) throw std::runtime_error("MAX_SYL_NUM");
  cand.sylIndex[cand.sylNum] = m_net->m_node[static_cast<size_t>(node)].sylIndex;
  cand.sylNode[cand.sylNum] = node;
  cand.sylEndFrame[cand.sylNum] = endFrame;
  cand.sylScore[cand.sylNum] = cand.score;
  cand.sylNum++;
}

// Keeps one candidate per node and HMM position. k counts three states per phone, so phone 2,
// state 1 gives 7. The first loop clears the slots of every node in use; the second keeps the
// higher score and marks the loser dead. On a tie the earlier candidate stays.
void LiteralSearch::recombine(int count) {
  for (int i = 0; i < count; i++) {
    for (int& slot : m_searchSlots[static_cast<size_t>(m_candidate[static_cast<size_t>(i)]->node)]) slot = -1;
  }
  for (int i = 0; i < count; i++) {
    viterbiCandidate* c = m_candidate[static_cast<size_t>(i)];
    int k = c->phone * 3 + c->state;
    if (k > 149) throw std::runtime_error("MAX_STATE_NUM_IN_SYL");
    int& slot = m_searchSlots[static_cast<size_t>(c->node)][static_cast<size_t>(k)];
    if (slot == -1) {
      slot = i;
    } else if (m_candidate[static_cast<size_t>(slot)]->score < c->score) {
      m_candidate[static_cast<size_t>(slot)]->score = -1e10f;
      slot = i;
    } else {
      c->score = -1e10f;
    }
  }
}

// With useDescCandidateNum set, the beam shrinks at frames 60, 75, 100 and 120: 1000 becomes 800,
// 640, 448 and 268. Candidates must already be sorted best first. Each candidate more than probTh
// below the best is marked dead, but the returned count is unchanged.
int LiteralSearch::prune(int frameId, int candidateNum, float probTh, int useDescCandidateNum) {
  if (useDescCandidateNum) {
    if (frameId == 60) candidateNum = static_cast<int>(candidateNum * 0.8);
    if (frameId == 75) candidateNum = static_cast<int>(candidateNum * 0.8);
    if (frameId == 100) candidateNum = static_cast<int>(candidateNum * 0.7);
    if (frameId == 120) candidateNum = static_cast<int>(candidateNum * 0.6);
  }
  if (candidateNum == 0) return 0;
  for (int i = 0; i < candidateNum; i++) {
    if (m_candidate[0]->score - m_candidate[static_cast<size_t>(i)]->score > probTh) {
      for (int k = i; k < candidateNum; k++) m_candidate[static_cast<size_t>(k)]->score = -1e10f;
      break;
    }
  }
  return candidateNum;
}

int LiteralSearch::search(const netClass& net, const std::vector<pronDictEntry>& pronDict, const float* features,
                          int vecSize, int frameNum, int candidateNum, const macroClass& macro, float probTh,
                          int useDescCandidateNum) {
  m_net = &net;
  m_dict = &pronDict;
  m_macro = &macro;
  m_features = features;
  m_vecSize = vecSize;
  // One slot table per node, refreshed for each search and filled by recombine.
  m_searchSlots.assign(net.m_node.size(), {});
  for (int m = 0; m < macro.m_modelNum; m++) {
    for (int& id : m_cache[static_cast<size_t>(m)].frameId) id = -1;
  }
  const int startNode = viterbiClass::findStartNode(net);
  const int endNode = viterbiClass::findEndNode(net);
  const netNode& start = net.m_node[static_cast<size_t>(startNode)];
  // A start node with a syllable is the seed itself; otherwise its successors are the seeds.
  std::vector<int> seeds = start.sylIndex >= 0 ? std::vector<int>{startNode} : start.successors;
  // The beam must fit in the arena and hold every seed.
  if (candidateNum > m_arenaLen || static_cast<int>(seeds.size()) > candidateNum) {
    throw std::runtime_error("bad candidate number");
  }
  // Every arena slot starts dead with an empty history, and m_candidate returns to arena order.
  for (int i = 0; i < m_arenaLen; i++) {
    viterbiCandidate& c = m_arena[static_cast<size_t>(i)];
    c.state = c.phone = c.node = c.sylNum = c.phoneNum = 0;
    c.score = -1e10f;
    for (int& v : c.sylIndex) v = 0;
    for (int& v : c.phoneIndex) v = 0;
    m_candidate[static_cast<size_t>(i)] = &c;
  }
  auto pron = [&](int node) -> const std::vector<int>& {
    return pronDict[static_cast<size_t>(net.m_node[static_cast<size_t>(node)].sylIndex)].modelIndex;
  };
  for (size_t i = 0; i < seeds.size(); i++) {
    m_candidate[i]->node = seeds[i];
    m_candidate[i]->score = stateProb(0, pron(seeds[i])[0], 0);
  }

  for (int t = 1; t < frameNum; t++) {
    // New copies go after the beam, from position candidateNum on; after sorting, the best
    // candidateNum of all of them form the next beam.
    int lastPos = candidateNum;
    bool full = false;
    auto stateWarning = [&](int c) {
      printf("Warning: Arena is full! frameId=%d, candidateId=%d, lastPos (%d) > m_arenaLen-1 (%d)!\n", t, c, lastPos,
             m_arenaLen - 1);
      full = true;
    };
    auto branchWarning = [&](int c, int j, int successorNum) {
      printf("Warning: Arena is full! frameId=%d/%d, candidateId=%d/%d, branchId=%d/%d, lastPos (%d) > m_arenaLen-1 "
             "(%d)!\n",
             t, frameNum, c, candidateNum, j, successorNum, lastPos, m_arenaLen - 1);
      full = true;
    };
    for (int c = 0; c < candidateNum; c++) {
      viterbiCandidate* C = m_candidate[static_cast<size_t>(c)];
      if (C->score <= -1e10f) continue;
      const int N = C->node;
      const std::vector<int>& P = pron(N);
      const int modelId = P[static_cast<size_t>(C->phone)];
      const hmmModel& M = macro.m_model[modelId];
      const int s = C->state;
      // Once full is set, no copies are made for the rest of the frame, but each live candidate
      // still takes its self-loop.
      if (!full) {
        // A next state exists while s + 3 < stateNum, so with stateNum 5 the states used are 0, 1
        // and 2. Otherwise the candidate moves to the next phone of the pronunciation, and failing
        // that the node is left for its successors.
        if (s + 3 < M.stateNum || C->phone + 1 < static_cast<int>(P.size())) {
          if (lastPos > m_arenaLen - 1) {
            stateWarning(c);
          } else {
            viterbiCandidate* copy = m_candidate[static_cast<size_t>(lastPos)];
            *copy = *C;
            if (s + 3 < M.stateNum) {
              copy->state = s + 1;
              // transp is indexed one above the candidate's state: the self-loop is [s + 1][s + 1]
              // and the forward step is [s + 1][s + 2].
              copy->score = C->score + M.transp[s + 1][s + 2];
              copy->score = copy->score + stateProb(t, modelId, s + 1);
            } else {
              copy->state = 0;
              copy->phone = C->phone + 1;
              copy->score = C->score + M.transp[s + 1][s + 2];
              copy->score = copy->score + stateProb(t, P[static_cast<size_t>(copy->phone)], 0);
              // The finished phone ends at the previous frame, since frame t already belongs to
              // the next phone.
              addPhone(*copy, C->phone, t - 1);
            }
            lastPos++;
            // lastPos passes the last slot as soon as that slot is taken, so the warning fires
            // when the arena has just been filled.
            if (lastPos > m_arenaLen - 1) {
              stateWarning(c);
            }
          }
        } else {
          const std::vector<int>& successors = net.m_node[static_cast<size_t>(N)].successors;
          const int successorNum = static_cast<int>(successors.size());
          for (int j = 0; j < successorNum; j++) {
            if (lastPos > m_arenaLen - 1) {
              branchWarning(c, j, successorNum);
              break;
            }
            const int S = successors[static_cast<size_t>(j)];
            viterbiCandidate* copy = m_candidate[static_cast<size_t>(lastPos)];
            *copy = *C;
            copy->state = 0;
            copy->phone = 0;
            copy->node = S;
            // A copy entering the end node is dead at once, yet it still takes a slot and gets its
            // history appended.
            if (S == endNode) {
              copy->score = -1e10f;
            } else {
              copy->score = C->score + M.transp[s + 1][s + 2];
              copy->score = copy->score + stateProb(t, pron(S)[0], 0);
              // The successor's node penalty is added on entry.
              copy->score = copy->score + net.m_node[static_cast<size_t>(S)].penalty;
            }
            closeNode(*copy, N, t - 1);
            addPhone(*copy, C->phone, t - 1);
            lastPos++;
            if (lastPos > m_arenaLen - 1) {
              branchWarning(c, j, successorNum);
              break;
            }
          }
        }
      }
      // The self-loop is applied after the copies, so each copy starts from the candidate's score
      // before this frame.
      C->score = C->score + M.transp[s + 1][s + 1];
      C->score = C->score + stateProb(t, modelId, s);
    }
    // Recombine and sort cover the beam and every new copy, so lastPos candidates compete for
    // candidateNum places.
    recombine(lastPos);
    literalSort(m_candidate, 0, lastPos - 1, [](const viterbiCandidate* c) { return c->score; });
    candidateNum = prune(t, candidateNum, probTh, useDescCandidateNum);
  }
  for (int i = 0; i < candidateNum; i++) {
    viterbiCandidate& c = *m_candidate[static_cast<size_t>(i)];
    // Each remaining candidate not at the end node has its node and phone closed at the last
    // frame.
    if (c.node == endNode) continue;
    closeNode(c, c.node, frameNum - 1);
    addPhone(c, c.phone, frameNum - 1);
  }
  return candidateNum;
}

}  // namespace testsupport
