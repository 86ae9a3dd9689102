#pragma once
// Search candidates built by hand, for the tests of what reads a candidate's history.
#include <memory>
#include <vector>

#include "viterbi.h"

namespace testsupport {

struct handPhone {
  int position;  // within the node's pronunciation
  int endFrame;
  float score;
};

struct handNode {
  int sylIndex;
  int sylNode;
  int endFrame;
  std::vector<handPhone> phones;
};

// A candidate whose history holds the closed nodes with their phones, followed by the phones
// of a node the search had not closed. As in a used arena slot, the entries past sylNum and
// phoneNum hold stale values: -1 ints and NaN scores.
std::unique_ptr<viterbiCandidate> handBuiltCandidate(const std::vector<handNode>& closed,
                                                     const std::vector<handPhone>& unclosed = {});

}  // namespace testsupport
