#pragma once
// The search written out step by step as first described, with the same mends as the product:
// whole-record copies, every arena slot cleared, all 150 slots of a node reset for recombination,
// a plainly recursive sort and a likelihood cache keyed by frame index. Its final list must equal
// the product's.
#include <array>
#include <memory>
#include <vector>

#include "viterbi.h"

namespace testsupport {

class LiteralSearch {
 public:
  LiteralSearch(int arenaLen, int modelNum);
  int search(const netClass& net, const std::vector<pronDictEntry>& pronDict, const float* features, int vecSize,
             int frameNum, int candidateNum, const macroClass& macro, float probTh, int useDescCandidateNum);
  viterbiCandidate* const* candidates() const { return m_candidate.data(); }

 private:
  struct cacheEntry {
    int frameId[3];
    float value[3];
  };
  float stateProb(int frameId, int model, int state);
  void addPhone(viterbiCandidate& cand, int phoneIndex, int endFrame);
  void closeNode(viterbiCandidate& cand, int node, int endFrame);
  void recombine(int count);
  int prune(int frameId, int candidateNum, float probTh, int useDescCandidateNum);

  int m_arenaLen;
  std::unique_ptr<viterbiCandidate[]> m_arena;
  std::vector<viterbiCandidate*> m_candidate;
  std::vector<cacheEntry> m_cache;
  std::vector<std::array<int, 150>> m_searchSlots;
  const netClass* m_net = nullptr;
  const std::vector<pronDictEntry>* m_dict = nullptr;
  const macroClass* m_macro = nullptr;
  const float* m_features = nullptr;
  int m_vecSize = 0;
};

}  // namespace testsupport
