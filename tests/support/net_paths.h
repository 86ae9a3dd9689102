#pragma once
// Routes through a parsed recognition net, for the checks of generated nets.
#include <string>
#include <vector>

#include "net.h"

namespace testsupport {

// The simple routes (no node twice) from node 0 to node 1, each as the words of its non-null
// nodes joined by "-", in depth-first order over the out-links. A link listed twice gives its
// routes twice. At most maxRoutes routes.
std::vector<std::string> netRoutes(const netClass& net, size_t maxRoutes = 200000);

// "" when node 0 is the only node without in-links, node 1 the only one without out-links and
// every node lies on a route from 0 to 1; otherwise what is wrong.
std::string netShapeProblem(const netClass& net);

}  // namespace testsupport
