/*
 * Keeps the search's flat list of entries and does its per-frame work. recombine leaves one live
 * entry per node and recombination slot, stamping slot owners so that no table is cleared between
 * frames. candidateSort orders the entries best first. candidatePrune trims the candidate count
 * and kills entries far from the best. layoutSlots must run before recombine, and sorting before
 * pruning, because pruning reads entry 0 as the best.
 */
#include "candidateList.h"

#include <algorithm>

#include "candidateSort.h"
#include "fatalError.h"
#include "likelihood.h"

void candidateList::resize(int arenaLen) {
  m_entries.resize(static_cast<size_t>(arenaLen));
  // The arenaIndex moves with its entry through sorting, so history slots are permuted and never
  // copied.
  for (int i = 0; i < arenaLen; ++i) m_entries[static_cast<size_t>(i)] = {LOG_ZERO, 0, 0, i};
}

void candidateList::layoutSlots(const std::vector<int>& slotNum) {
  m_nodeSlotBase.resize(slotNum.size());
  size_t total = 0;
  for (size_t n = 0; n < slotNum.size(); ++n) {
    // Prefix sums: slotNum {3, 6, 3} gives bases 0, 3, 9 and a total of 12.
    m_nodeSlotBase[n] = static_cast<int>(total);
    total += static_cast<size_t>(slotNum[n]);
  }
  if (total > m_slots.size()) m_slots.resize(total, slotOwner{0, 0});
}

void candidateList::recombine(int count) {
  // Each call's new stamp makes every older owner read as free. When the counter wraps to 0, all
  // stamps are cleared once and counting restarts at 1, so a stale stamp never matches.
  if (++m_stamp == 0) {
    for (slotOwner& s : m_slots) s.stamp = 0;
    m_stamp = 1;
  }
  for (int i = 0; i < count; ++i) {
    listEntry& entry = m_entries[static_cast<size_t>(i)];
    if (entry.slot > MAX_STATE_NUM_IN_SYL - 1) {
      fatalErrorf("MAX_STATE_NUM_IN_SYL exceeded: index=%d, MAX_STATE_NUM_IN_SYL=%d (line %d of file %s)", entry.slot,
                  MAX_STATE_NUM_IN_SYL, 55, VITERBI_SOURCE);
    }
    slotOwner& owner = m_slots[static_cast<size_t>(m_nodeSlotBase[static_cast<size_t>(entry.node)] + entry.slot)];
    if (owner.stamp != m_stamp) {
      owner = {m_stamp, i};
      continue;
    }
    listEntry& held = m_entries[static_cast<size_t>(owner.pos)];
    // Strictly less, so on equal scores the earlier (held) entry survives; the loser is only
    // marked LOG_ZERO and keeps its place in the list.
    if (held.score < entry.score) {
      held.score = LOG_ZERO;
      owner.pos = i;
    } else {
      entry.score = LOG_ZERO;
    }
  }
}

void candidateList::candidateSort(int first, int last) { ::candidateSort(m_entries.data(), first, last); }

int candidateList::candidatePrune(int frameId, int candidateNum, float probTh, int useDescCandidateNum,
                                  int minCandidateNum) {
  if (useDescCandidateNum != 0) {
    double factor = 1.0;
    if (frameId == 60 || frameId == 75) factor = 0.8;
    if (frameId == 100) factor = 0.7;
    if (frameId == 120) factor = 0.6;
    if (factor != 1.0) {
      // An empty list would end the search with no path at all.
      const int floor = std::min(candidateNum, std::max(minCandidateNum, 1));
      // Worked example: candidateNum 100 at frame 100 gives 70, or 80 if minCandidateNum is 80;
      // with candidateNum 50 and minCandidateNum 80, the floor is 50 and the count stays 50.
      candidateNum = std::max(static_cast<int>(candidateNum * factor), floor);
    }
  }
  if (candidateNum <= 0) return candidateNum;
  const float best = m_entries[0].score;
  for (int i = 0; i < candidateNum; ++i) {
    // In a sorted list, once one entry is too far below the best, so is every later one; they are
    // killed but stay counted in candidateNum.
    if (best - m_entries[static_cast<size_t>(i)].score > probTh) {
      for (int k = i; k < candidateNum; ++k) m_entries[static_cast<size_t>(k)].score = LOG_ZERO;
      break;
    }
  }
  return candidateNum;
}
