/*
 * Enumerates, by recursion, every path through the network over all frames. For each (node, phone,
 * state) at the last frame it keeps the best score, the number of paths that tie it and the first
 * such path's history. run finds the start and end nodes and seeds paths at frame 0. walk branches
 * each frame into a self-loop and a forward step, and record merges each finished path.
 */
#include "bruteForceSearch.h"

#include "referenceLikelihood.h"

namespace testsupport {

namespace {

struct PathState {
  int node;
  int phone;
  int state;
  float score;
  ReferenceHistory history;
};

class enumerator {
 public:
  enumerator(const netClass& net, const std::vector<pronDictEntry>& pronDict, const macroClass& macro,
             const float* features, int vecSize, int frameNum)
      : m_net(net), m_dict(pronDict), m_macro(macro), m_features(features), m_vecSize(vecSize), m_frameNum(frameNum) {}

  // The start is a node no link enters and the end a node with no out links; when several qualify,
  // the highest index is kept.
  std::map<ReferenceKey, ReferenceKeyResult> run() {
    int start = -1;
    std::vector<int> incoming(m_net.m_node.size());
    for (const netNode& node : m_net.m_node) {
      for (int to : node.outLinks) ++incoming[static_cast<size_t>(to)];
    }
    for (size_t n = 0; n < m_net.m_node.size(); ++n) {
      if (incoming[n] == 0) start = static_cast<int>(n);
      if (m_net.m_node[n].outLinks.empty()) m_end = static_cast<int>(n);
    }
    const netNode& startNode = m_net.m_node[static_cast<size_t>(start)];
    // A start node without a syllable is not scored itself: its successors are the seeds, entered
    // at frame 0 with no node penalty.
    std::vector<int> seeds = startNode.sylIndex >= 0 ? std::vector<int>{start} : startNode.successors;
    for (int seed : seeds) {
      PathState path{seed, 0, 0, likelihood(0, model(seed, 0), 0), {}};
      walk(path, 1);
    }
    return std::move(m_result);
  }

 private:
  const std::vector<int>& models(int node) const {
    return m_dict[static_cast<size_t>(m_net.m_node[static_cast<size_t>(node)].sylIndex)].modelIndex;
  }
  int model(int node, int phone) const { return models(node)[static_cast<size_t>(phone)]; }
  // Frame t's features begin t * vecSize floats in; the product is taken in size_t, so it cannot
  // overflow int.
  float likelihood(int t, int m, int s) const {
    return referenceStateProb(m_features + static_cast<size_t>(t) * static_cast<size_t>(m_vecSize), m_macro, m, s);
  }

  static void closePhone(ReferenceHistory& h, int phone, int endFrame, float score) {
    h.phoneIndex.push_back(phone);
    h.phoneEndFrame.push_back(endFrame);
    h.phoneScore.push_back(score);
  }
  void closeNode(ReferenceHistory& h, int node, int endFrame, float score) const {
    h.sylIndex.push_back(m_net.m_node[static_cast<size_t>(node)].sylIndex);
    h.sylNode.push_back(node);
    h.sylEndFrame.push_back(endFrame);
    h.sylScore.push_back(score);
  }

  void record(PathState path) {
    // Only a path seeded on the end node can stand there, and it is recorded without closing
    // entries.
    if (path.node != m_end) {
      closeNode(path.history, path.node, m_frameNum - 1, path.score);
      closePhone(path.history, path.phone, m_frameNum - 1, path.score);
    }
    const ReferenceKey key{path.node, path.phone, path.state};
    // A higher score replaces score, count and history, and an equal score only raises the count,
    // so the history kept is that of the first best path found.
    auto [it, fresh] = m_result.try_emplace(key, ReferenceKeyResult{path.score, 1, path.history});
    if (fresh) return;
    if (path.score > it->second.score) {
      it->second = {path.score, 1, path.history};
    } else if (path.score == it->second.score) {
      ++it->second.bestPaths;
    }
  }

  void walk(const PathState& path, int t) {
    // Scores at or below -1e10 count as impossible and end the path.
    if (path.score <= -1e10f) return;
    if (t == m_frameNum) {
      record(path);
      return;
    }
    const int m = model(path.node, path.phone);
    const hmmModel& hmm = m_macro.m_model[m];
    const int s = path.state;
    PathState self = path;
    // The grouping fixes the order of the float additions, since another order can round
    // differently.
    self.score = (path.score + hmm.transp[s + 1][s + 1]) + likelihood(t, m, s);
    walk(self, t + 1);
    const float leave = path.score + hmm.transp[s + 1][s + 2];
    // Transition rows are one above the emitting state. With stateNum 5, states 0 to 2 emit. From
    // state 1 the step goes to state 2 (4 < 5); from state 2 it leaves the model (5 < 5 fails).
    if (s + 3 < hmm.stateNum) {
      PathState next = path;
      next.state = s + 1;
      next.score = leave + likelihood(t, m, s + 1);
      walk(next, t + 1);
    } else if (path.phone + 1 < static_cast<int>(models(path.node).size())) {
      PathState next = path;
      next.phone = path.phone + 1;
      next.state = 0;
      next.score = leave + likelihood(t, model(path.node, next.phone), 0);
      // The finished phone closes at frame t - 1, its last frame, with a score that already
      // includes the next phone's first frame.
      closePhone(next.history, path.phone, t - 1, next.score);
      walk(next, t + 1);
    } else {
      for (int successor : m_net.m_node[static_cast<size_t>(path.node)].successors) {
        PathState next = path;
        next.node = successor;
        next.phone = 0;
        next.state = 0;
        // A step into the end node is dropped before scoring, so no path reaches it from another
        // node.
        if (successor == m_end) continue;  // dead on arrival
        next.score = (leave + likelihood(t, model(successor, 0), 0)) +
                     m_net.m_node[static_cast<size_t>(successor)].penalty;
        closeNode(next.history, path.node, t - 1, next.score);
        closePhone(next.history, path.phone, t - 1, next.score);
        walk(next, t + 1);
      }
    }
  }

  const netClass& m_net;
  const std::vector<pronDictEntry>& m_dict;
  const macroClass& m_macro;
  const float* m_features;
  int m_vecSize;
  int m_frameNum;
  int m_end = -1;
  std::map<ReferenceKey, ReferenceKeyResult> m_result;
};

}  // namespace

std::map<ReferenceKey, ReferenceKeyResult> bruteForceSearch(const netClass& net,
                                                            const std::vector<pronDictEntry>& pronDict,
                                                            const macroClass& macro, const float* features,
                                                            int vecSize, int frameNum) {
  // run moves its result out, so each enumerator serves a single call.
  return enumerator(net, pronDict, macro, features, vecSize, frameNum).run();
}

}  // namespace testsupport
