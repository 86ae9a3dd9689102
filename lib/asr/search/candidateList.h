#pragma once
// The search's working list: per entry the score and the place of a candidate and the slot of its
// history, so that recombination, sorting and pruning never touch the histories.
#include <cstdint>
#include <vector>

#include "net.h"

// The source name in the search's messages.
constexpr const char* VITERBI_SOURCE = "lib\\viterbi";

struct listEntry {
  float score;
  int node;
  int slot;        // phone * 3 + state: the candidate's recombination slot in its node
  int arenaIndex;  // the candidate's history slot
};

class candidateList {
 public:
  // Sizes the list once; entry i starts on history slot i.
  void resize(int arenaLen);
  // Lays out the recombination slots of a net: slotNum[n] slots for node n.
  void layoutSlots(const std::vector<int>& slotNum);

  listEntry& operator[](int i) { return m_entries[static_cast<size_t>(i)]; }
  const listEntry& operator[](int i) const { return m_entries[static_cast<size_t>(i)]; }
  int size() const { return static_cast<int>(m_entries.size()); }

  // Keeps one live entry per node and slot among the first count entries: of two, the lower
  // score dies; of equal scores the later entry. A slot above MAX_STATE_NUM_IN_SYL - 1 is fatal.
  void recombine(int count);
  // Best first, in the search's tie order.
  void candidateSort(int first, int last);
  // Shrinks candidateNum at frames 60, 75, 100 and 120 when asked, never below minCandidateNum
  // nor below 1 (nor above what it was), kills every entry further than probTh below the best,
  // and returns the new candidate number.
  int candidatePrune(int frameId, int candidateNum, float probTh, int useDescCandidateNum, int minCandidateNum);

 private:
  struct slotOwner {
    uint32_t stamp;  // the recombination that wrote pos; older stamps mark a free slot
    int pos;
  };
  std::vector<listEntry> m_entries;
  std::vector<int> m_nodeSlotBase;
  std::vector<slotOwner> m_slots;
  uint32_t m_stamp = 0;
};
