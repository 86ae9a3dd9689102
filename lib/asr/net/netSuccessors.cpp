// Successor lists without recursion: every null node's expansion is built once, after those of
// the null nodes it leads to, and copied where it is reached. The lists equal those of the
// depth-first walk through null nodes, order and duplicates included.
#include <cstdint>
#include <utility>

#include "fatalError.h"
#include "net.h"
#include "netCommon.h"

void netClass::nonNullSuccessorFind(int node, std::vector<int>& successors) const {
  for (int target : m_node[static_cast<size_t>(node)].outLinks) {
    const netNode& t = m_node[static_cast<size_t>(target)];
    if (t.sylIndex >= 0) {
      successors.push_back(target);
    } else {
      successors.insert(successors.end(), t.successors.begin(), t.successors.end());
    }
  }
}

void netClass::appendSuccessors(int node, long long& total) {
  long long size = 0;
  for (int target : m_node[static_cast<size_t>(node)].outLinks) {
    const netNode& t = m_node[static_cast<size_t>(target)];
    size += t.sylIndex >= 0 ? 1 : static_cast<long long>(t.successors.size());
  }
  if (total + size > MAX_SUCCESSOR_TOTAL) {
    fatalErrorf("Error: The successor lists of the net exceed %lld entries (at node %d)! (line %d of file %s)",
                MAX_SUCCESSOR_TOTAL, node, __LINE__, NET_SOURCE);
  }
  total += size;
  std::vector<int>& successors = m_node[static_cast<size_t>(node)].successors;
  successors.reserve(static_cast<size_t>(size));
  nonNullSuccessorFind(node, successors);
}

void netClass::successorsFill() {
  enum : uint8_t { unseen, onWalk, filled };
  std::vector<uint8_t> state(m_node.size(), unseen);
  std::vector<std::pair<int, size_t>> walk;  // a null node and its next out-link to visit
  long long total = 0;
  for (netNode& node : m_node) node.successors.clear();
  for (size_t root = 0; root < m_node.size(); ++root) {
    if (m_node[root].sylIndex >= 0 || state[root] != unseen) continue;
    state[root] = onWalk;
    walk.emplace_back(static_cast<int>(root), 0);
    while (!walk.empty()) {
      auto& [node, next] = walk.back();
      const std::vector<int>& outLinks = m_node[static_cast<size_t>(node)].outLinks;
      int child = -1;
      while (next < outLinks.size() && child < 0) {
        int target = outLinks[next++];
        if (m_node[static_cast<size_t>(target)].sylIndex >= 0) continue;
        if (state[static_cast<size_t>(target)] == onWalk) {
          fatalErrorf("Error: Cycle of null nodes through node %d! (line %d of file %s)", target, __LINE__,
                      NET_SOURCE);
        }
        if (state[static_cast<size_t>(target)] == unseen) child = target;
      }
      if (child >= 0) {
        state[static_cast<size_t>(child)] = onWalk;
        walk.emplace_back(child, 0);  // node and next are not used past this point
        continue;
      }
      appendSuccessors(node, total);
      state[static_cast<size_t>(node)] = filled;
      walk.pop_back();
    }
  }
  for (size_t i = 0; i < m_node.size(); ++i) {
    if (m_node[i].sylIndex >= 0) appendSuccessors(static_cast<int>(i), total);
  }
}
