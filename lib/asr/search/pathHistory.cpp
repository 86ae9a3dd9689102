/*
 * Stores the candidates' histories as two growing arrays of steps, one for phones and one for
 * nodes, each step linking back to the one before it through prev. A head holds the index of the
 * last step in each array. Copying a head makes the copy share the whole earlier history, and
 * addPhone or closeNode then appends one step and moves that head's index. Before each frame,
 * makeRoom makes sure that each head has room for one more step of each kind. If not, it first
 * compacts, dropping steps that no live head reaches, and grows the array if still needed. write
 * walks the links back to fill a full record.
 */
#include "pathHistory.h"

#include <algorithm>

#include "fatalError.h"
#include "viterbi.h"

namespace {
// Steps per head a chain starts with: a few hundred frames of a sentence between compactions.
constexpr size_t kStartStepsPerHead = 16;
}  // namespace

void pathHistory::reset(int arenaLen, int startNum) {
  const size_t len = static_cast<size_t>(arenaLen);
  m_heads.resize(len);
  // Start heads have empty chains (last index -1); heads past startNum keep whatever they held.
  for (int i = 0; i < startNum; ++i) m_heads[static_cast<size_t>(i)] = {0, 0, 0, 0, -1, 0, -1};
  // For example, arenaLen 1000 gives 16000 steps, and arenaLen 10 gets the minimum of 1024; the
  // arrays never shrink.
  const size_t startSteps = std::max<size_t>(kStartStepsPerHead * len, 1024);
  if (m_phones.steps.size() < startSteps) m_phones.steps.resize(startSteps);
  if (m_nodes.steps.size() < startSteps) m_nodes.steps.resize(startSteps);
  m_phones.size = 0;
  m_nodes.size = 0;
}

void pathHistory::addPhone(head& h, int phoneIndex, int endFrame, float score) {
  if (h.phoneNum >= MAX_PHONE_NUM) {
    fatalErrorf("MAX_PHONE_NUM (%d) exceeded! (line %d of file %s)", MAX_PHONE_NUM, 403, VITERBI_SOURCE);
  }
  // There is no bounds check here: the free step that makeRoom guarantees per head is what keeps
  // this write in range.
  m_phones.steps[static_cast<size_t>(m_phones.size)] = {h.phoneLast, phoneIndex, endFrame, score};
  h.phoneLast = m_phones.size++;
  ++h.phoneNum;
}

void pathHistory::closeNode(head& h, int node, int sylIndex, int endFrame, float score) {
  if (h.sylNum >= MAX_SYL_NUM) fatalErrorf("MAX_SYL_NUM exceeded! (line %d of file %s)", 388, VITERBI_SOURCE);
  m_nodes.steps[static_cast<size_t>(m_nodes.size)] = {h.sylLast, node, sylIndex, endFrame, score};
  h.sylLast = m_nodes.size++;
  ++h.sylNum;
}

void pathHistory::makeRoom(const candidateList& list, int liveNum) {
  makeRoom(m_phones, &head::phoneLast, list, liveNum);
  makeRoom(m_nodes, &head::sylLast, list, liveNum);
}

template <class Step>
void pathHistory::makeRoom(chain<Step>& c, int head::*last, const candidateList& list, int liveNum) {
  const size_t need = m_heads.size();
  if (c.steps.size() - static_cast<size_t>(c.size) >= need) return;
  compact(c, last, list, liveNum);
  const size_t used = static_cast<size_t>(c.size);
  // Growing once the live steps fill half keeps the compactions rare.
  if (c.steps.size() - used < need || used > c.steps.size() / 2) {
    c.steps.resize(std::max(2 * c.steps.size(), used + need));
  }
}

template <class Step>
void pathHistory::compact(chain<Step>& c, int head::*last, const candidateList& list, int liveNum) {
  const size_t used = static_cast<size_t>(c.size);
  if (m_remap.size() < used) m_remap.resize(c.steps.size());
  std::fill(m_remap.begin(), m_remap.begin() + static_cast<std::ptrdiff_t>(used), -1);
  for (int i = 0; i < liveNum; ++i) {
    // Marks every step reachable from a live head. A walk stops at a step already marked, since
    // all the steps below it are marked too.
    for (int k = m_heads[static_cast<size_t>(list[i].arenaIndex)].*last; k >= 0 && m_remap[static_cast<size_t>(k)] < 0;
         k = c.steps[static_cast<size_t>(k)].prev) {
      m_remap[static_cast<size_t>(k)] = 0;
    }
  }
  // A step's prev lies below it, so it has its new index by the time the step moves.
  int kept = 0;
  for (size_t k = 0; k < used; ++k) {
    if (m_remap[k] < 0) continue;
    Step step = c.steps[k];
    if (step.prev >= 0) step.prev = m_remap[static_cast<size_t>(step.prev)];
    m_remap[k] = kept;
    c.steps[static_cast<size_t>(kept++)] = step;
  }
  c.size = kept;
  for (int i = 0; i < liveNum; ++i) {
    int& end = m_heads[static_cast<size_t>(list[i].arenaIndex)].*last;
    // Only the heads at list positions 0..liveNum-1 are remapped.
    if (end >= 0) end = m_remap[static_cast<size_t>(end)];
  }
}

namespace {

// Calls fill(k, step) for the steps of a chain from its last, the k-th of num, back to its first.
template <class Step, class Fill>
void walkBack(const std::vector<Step>& steps, int last, int num, Fill fill) {
  // k counts down from num-1, so the first step of the path lands at index 0; the walk follows
  // prev exactly num times.
  for (int k = num - 1, s = last; k >= 0; --k) {
    const Step& step = steps[static_cast<size_t>(s)];
    fill(k, step);
    s = step.prev;
  }
}

}  // namespace

void pathHistory::write(const head& h, viterbiCandidate& to) const {
  to.state = h.state;
  to.phone = h.phone;
  to.node = h.node;
  to.sylNum = h.sylNum;
  walkBack(m_nodes.steps, h.sylLast, h.sylNum, [&](int k, const nodeStep& step) {
    to.sylIndex[k] = step.sylIndex;
    to.sylNode[k] = step.node;
    to.sylEndFrame[k] = step.endFrame;
    to.sylScore[k] = step.score;
  });
  to.phoneNum = h.phoneNum;
  walkBack(m_phones.steps, h.phoneLast, h.phoneNum, [&](int k, const phoneStep& step) {
    to.phoneIndex[k] = step.phoneIndex;
    to.phoneEndFrame[k] = step.endFrame;
    to.phoneScore[k] = step.score;
  });
}
