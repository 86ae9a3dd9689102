#pragma once
// Every path of a small search, enumerated: the best score per (node, phone, state) at the last
// frame, how many paths reach it, and the history of the first path that does.
#include <map>
#include <tuple>
#include <vector>

#include "dict.h"
#include "macro.h"
#include "net.h"

namespace testsupport {

struct ReferenceHistory {
  std::vector<int> sylIndex, sylNode, sylEndFrame;
  std::vector<float> sylScore;
  std::vector<int> phoneIndex, phoneEndFrame;
  std::vector<float> phoneScore;
  bool operator==(const ReferenceHistory&) const = default;
};

struct ReferenceKeyResult {
  float score;
  int bestPaths;  // paths that reach score
  ReferenceHistory history;  // of the first of them, closed at the last frame like the search's
};

using ReferenceKey = std::tuple<int, int, int>;  // node, phone, state

// Live keys only: a path that enters a non-null end node is dead and ends there. Paths are
// scored with the search's float steps and reference likelihoods.
std::map<ReferenceKey, ReferenceKeyResult> bruteForceSearch(const netClass& net,
                                                            const std::vector<pronDictEntry>& pronDict,
                                                            const macroClass& macro, const float* features,
                                                            int vecSize, int frameNum);

}  // namespace testsupport
