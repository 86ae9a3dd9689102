#pragma once
// Frame-synchronous Viterbi beam search over the HMM states of a recognition net, and the
// alignment of one model to a range of frames.
#include <cstdint>
#include <vector>

#include "candidateList.h"
#include "dict.h"
#include "likelihood.h"
#include "macro.h"
#include "net.h"
#include "pathHistory.h"

// One hypothesis with its whole history. Readers use only the first sylNum entries of the syl
// arrays and the first phoneNum entries of the phone arrays; the rest is undefined.
// Recorded scores are cumulative path scores: a unit closed during the search carries the score
// of the copy that left it, one closed at the end of the utterance the final score.
struct viterbiCandidate {
  int state;   // emitting state of the current phone, 0 to 2
  int phone;   // position of the current phone in the node's pronunciation
  int node;    // current net node
  int sylNum;  // closed nodes
  int sylIndex[MAX_SYL_NUM];     // per closed node: its entry in the pronunciation dictionary
  int sylNode[MAX_SYL_NUM];      // per closed node: the net node
  int sylEndFrame[MAX_SYL_NUM];  // per closed node: its last frame
  float sylScore[MAX_SYL_NUM];
  float score;   // accumulated log score
  int phoneNum;  // closed phones
  int phoneIndex[MAX_PHONE_NUM];  // position in its node's pronunciation; 0 starts a node
  int phoneEndFrame[MAX_PHONE_NUM];
  float phoneScore[MAX_PHONE_NUM];
};

static_assert(sizeof(viterbiCandidate) == 52024);

// The last likelihood computed per emitting state of one model, keyed by the address of the
// feature row: a search over a slice of a matrix shares the entries of the whole matrix.
struct stateProbCache {
  const float* frameKey[MAX_STATE_NUM];  // null: empty
  float value[MAX_STATE_NUM];
};

// Work counters for the tests and the benchmark.
struct viterbiStats {
  uint64_t stateEvaluations = 0;  // likelihoods computed (cache misses)
  uint64_t extensions = 0;        // candidates copied into a new slot
  uint64_t copiedBytes = 0;       // history bytes those copies moved
};

class viterbiClass {
 public:
  // modelNum sizes the likelihood cache: at least the model count of every set searched.
  viterbiClass(int arenaLen, int modelNum);
  ~viterbiClass();
  viterbiClass(const viterbiClass&) = delete;
  viterbiClass& operator=(const viterbiClass&) = delete;

  // Searches frameNum rows of vecSize features and returns the length n of the final list:
  // m_candidate[0..n-1], best first. The list lives in the arena, so the next search overwrites
  // it. Empties the likelihood cache first. The shrinking list of useDescCandidateNum keeps at
  // least minCandidateNum candidates.
  int viterbiSearch(const netClass& net, const std::vector<pronDictEntry>& pronDict, const float* features,
                    int vecSize, int frameNum, int candidateNum, const macroClass& macro, float probTh,
                    int useDescCandidateNum, int minCandidateNum = 0);

  // The single node without incoming links, and the single node without out-links.
  static int findStartNode(const netClass& net);
  static int findEndNode(const netClass& net);

  // Log likelihood of emitting state `state` of a model for one feature row, cached per row.
  float stateProb(const float* frame, const macroClass& macro, int model, int state);
  // Best log likelihood of a left-to-right pass through the three states of a model over rows
  // frameId1..frameId2 of a matrix of frameNum rows; -1e10 with a warning below 3 rows.
  float modelProb(const float* features, int vecSize, int frameId1, int frameId2, const macroClass& macro,
                  int modelIdx, int frameNum);
  // For a caller that moves to another feature matrix without a new search.
  void clearStateProbCache();

  int m_modelNum;
  int m_arenaLen;
  stateProbCache* m_stateProbCache = nullptr;  // m_modelNum entries
  zeroedBlock m_arenaBlock;                    // the storage of m_arena
  viterbiCandidate* m_arena = nullptr;         // m_arenaLen records
  viterbiCandidate** m_candidate = nullptr;    // m_arenaLen pointers, m_candidate[i] = &m_arena[i]
  viterbiStats m_stats;

 private:
  // What the frame loop needs of a node and a model, gathered once per search.
  struct searchNode {
    const int* models;  // model index per phone; null for a null node
    int phoneNum;
    int sylIndex;
    float penalty;
    const int* successors;
    int successorNum;
  };
  struct searchModel {
    int stateNum;
    float stay[MAX_STATE_NUM];  // transp[s+1][s+1]
    float move[MAX_STATE_NUM];  // transp[s+1][s+2]; the exit transition from the last state
  };
  struct searchInput {
    const float* features;
    int vecSize;
    int frameNum;
    const macroClass* macro;
    int endNode;
  };

  void checkCacheSize(const macroClass& macro) const;
  // The streams must lie within a feature row.
  static void checkStreamLayout(const macroClass& macro, int vecSize);
  void prepareNet(const netClass& net, const std::vector<pronDictEntry>& pronDict, const macroClass& macro);
  void seedFirstFrame(const std::vector<int>& seeds, int candidateNum, const searchInput& in);
  // Extends and self-loops the candidates of frame t; returns the number of list entries written.
  int extendFrame(int t, int candidateNum, const searchInput& in);
  // Copies the history in slot from into list position pos and sets the copy's place and score.
  pathHistory::head& extendInto(int pos, int from, int node, int phone, int state, float score);
  void finishSearch(int candidateNum, const searchInput& in);
  const float* row(const searchInput& in, int t) const {
    return in.features + static_cast<int64_t>(t) * in.vecSize;
  }

  candidateList m_list;
  pathHistory m_history;
  std::vector<searchNode> m_nodes;
  std::vector<searchModel> m_models;
  std::vector<int> m_slotNum;
};

// The list position of the candidate to report, or -1: the first that completes the net (as
// pathCompletesNet), else the first in its node's last phone, else the first that ends the net. A
// candidate ends the net when its (non-null) node has a link to the end node, wherever that link
// stands among the node's links; dead candidates (score at or below LOG_ZERO) are passed over.
int findBestCandidate(viterbiCandidate* const* candidates, int candidateNum, const netClass& net,
                      const std::vector<pronDictEntry>& pronDict, const macroClass& macro);

// True when the candidate's path reached the end of the net: it is live, ends the net, is in its
// node's last phone and can leave that phone at the last frame, being in a state of its model with
// a transition to the exit (for left-to-right models, the last emitting state). One that stopped in
// an earlier phone or state of the last node did not finish the last word.
bool pathCompletesNet(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                      const macroClass& macro);
