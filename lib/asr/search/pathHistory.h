#pragma once
// The histories of the search's candidates as chains of closed nodes and closed phones that
// copies share: extending a candidate copies a small head instead of its whole record, and only
// the final list is written out as records. Steps that no candidate reaches any more are dropped
// between frames, so the storage follows the live paths rather than the length of the utterance.
#include <vector>

#include "candidateList.h"

constexpr int MAX_SYL_NUM = 1000;    // nodes on one path
constexpr int MAX_PHONE_NUM = 3000;  // phones on one path

struct viterbiCandidate;

class pathHistory {
 public:
  // A candidate's place and the last step of each of its chains (-1: none).
  struct head {
    int state;
    int phone;
    int node;
    int sylNum;
    int sylLast;
    int phoneNum;
    int phoneLast;
  };

  // One head per arena record, heads 0..startNum-1 empty on node 0; the chains start empty.
  void reset(int arenaLen, int startNum);
  head& operator[](int arenaIndex) { return m_heads[static_cast<size_t>(arenaIndex)]; }
  // Appends a closed phone, or a closed node with its pronunciation entry, with the path's score
  // at that point.
  void addPhone(head& h, int phoneIndex, int endFrame, float score);
  void closeNode(head& h, int node, int sylIndex, int endFrame, float score);
  // Makes room for one step of each kind per head, keeping the chains of the heads at list
  // positions 0..liveNum-1. Called before each frame, and before the last closes.
  void makeRoom(const candidateList& list, int liveNum);
  // Writes a head's place and history into a record; its score is left as it is.
  void write(const head& h, viterbiCandidate& to) const;

 private:
  struct phoneStep {
    int prev;
    int phoneIndex;
    int endFrame;
    float score;
  };
  struct nodeStep {
    int prev;
    int node;
    int sylIndex;
    int endFrame;
    float score;
  };
  template <class Step>
  struct chain {
    std::vector<Step> steps;  // the used part is steps[0..size-1]; a step's prev is below it
    int size = 0;
  };
  template <class Step>
  void makeRoom(chain<Step>& c, int head::*last, const candidateList& list, int liveNum);
  template <class Step>
  void compact(chain<Step>& c, int head::*last, const candidateList& list, int liveNum);

  std::vector<head> m_heads;
  chain<phoneStep> m_phones;
  chain<nodeStep> m_nodes;
  std::vector<int> m_remap;  // the compaction's new index per step, -1 for a dropped one
};
