/*
 * Treats a parsed net as a graph given by each node's out-link list, with node 0 as the start and
 * node 1 as the end. reached sweeps the graph forwards or along reversed links, and
 * netShapeProblem uses it from node 0 and back from node 1 to find nodes off every route.
 * netRoutes enumerates simple routes depth-first and spells each one by the words of its non-null
 * nodes.
 */
#include "net_paths.h"

#include <functional>

namespace testsupport {

namespace {

// A negative sylIndex marks a null node, which adds no word to a route.
bool isNull(const netNode& node) { return node.sylIndex < 0; }

// Nodes reached from start along the links, forwards or (with reverse) backwards.
std::vector<bool> reached(const netClass& net, int start, bool reverse) {
  size_t n = net.m_node.size();
  std::vector<std::vector<int>> next(n);
  for (size_t i = 0; i < n; ++i) {
    for (int target : net.m_node[i].outLinks) {
      // Reversing stores predecessors, so a sweep from node 1 finds the nodes that can reach it.
      if (reverse) {
        next[static_cast<size_t>(target)].push_back(static_cast<int>(i));
      } else {
        next[i].push_back(target);
      }
    }
  }
  // This is an iterative depth-first sweep. A node is marked when it is pushed, so each node
  // enters the stack at most once.
  std::vector<bool> seen(n, false);
  std::vector<int> stack{start};
  seen[static_cast<size_t>(start)] = true;
  while (!stack.empty()) {
    int node = stack.back();
    stack.pop_back();
    for (int m : next[static_cast<size_t>(node)]) {
      if (!seen[static_cast<size_t>(m)]) {
        seen[static_cast<size_t>(m)] = true;
        stack.push_back(m);
      }
    }
  }
  return seen;
}

}  // namespace

std::vector<std::string> netRoutes(const netClass& net, size_t maxRoutes) {
  std::vector<std::string> routes;
  // With fewer than two nodes there is no node 1 to end on.
  if (net.m_node.size() < 2) return routes;
  // onRoute marks the nodes on the current path, which keeps routes free of repeated nodes. words
  // points at the words of the path's non-null nodes, in order.
  std::vector<bool> onRoute(net.m_node.size(), false);
  std::vector<const std::string*> words;
  std::function<void(int)> walk = [&](int node) {
    // Once maxRoutes routes exist, every further call returns at once and the walk unwinds.
    if (routes.size() >= maxRoutes) return;
    const netNode& current = net.m_node[static_cast<size_t>(node)];
    if (!isNull(current)) words.push_back(&current.word);
    // Node 1 ends a route and is never expanded. A path through words "a" and "b" gives "a-b".
    if (node == 1) {
      std::string route;
      for (const std::string* word : words) route += (route.empty() ? "" : "-") + *word;
      routes.push_back(route);
    } else {
      onRoute[static_cast<size_t>(node)] = true;
      for (int target : current.outLinks) {
        if (!onRoute[static_cast<size_t>(target)]) walk(target);
      }
      // Unmarking on the way back lets other routes pass through this node again.
      onRoute[static_cast<size_t>(node)] = false;
    }
    // This pop matches the push above, so words always mirrors the current path.
    if (!isNull(current)) words.pop_back();
  };
  walk(0);
  return routes;
}

std::string netShapeProblem(const netClass& net) {
  size_t n = net.m_node.size();
  if (n < 2) return "fewer than two nodes";
  std::vector<bool> hasIn(n, false);
  for (const netNode& node : net.m_node) {
    for (int target : node.outLinks) hasIn[static_cast<size_t>(target)] = true;
  }
  std::vector<bool> fromStart = reached(net, 0, false);
  std::vector<bool> toEnd = reached(net, 1, true);
  for (size_t i = 0; i < n; ++i) {
    std::string name = "node " + std::to_string(i) + " (" + net.m_node[i].word + ")";
    // For node 0 the check fails when it has in-links; for every other node it fails when it has
    // none.
    if ((i == 0) == hasIn[i]) return name + (i == 0 ? " has in-links" : " has no in-links");
    if ((i == 1) != net.m_node[i].outLinks.empty()) return name + (i == 1 ? " has out-links" : " has no out-links");
    if (!fromStart[i]) return name + " is not reached from node 0";
    if (!toEnd[i]) return name + " does not reach node 1";
  }
  return "";
}

}  // namespace testsupport
