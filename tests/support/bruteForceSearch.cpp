#include "bruteForceSearch.h"

#include "referenceLikelihood.h"

namespace testsupport {

namespace {

class enumerator {
 public:
  enumerator(const netClass& net, const std::vector<pronDictEntry>& pronDict, const macroClass& macro,
             const float* features, int vecSize, int frameNum)
      : m_net(net), m_dict(pronDict), m_macro(macro), m_features(features), m_vecSize(vecSize), m_frameNum(frameNum) {}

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
    std::vector<int> seeds = startNode.sylIndex >= 0 ? std::vector<int>{start} : startNode.successors;
    tabulateLikelihoods();
    for (int seed : seeds) walk(seed, 0, 0, likelihood(0, model(seed, 0), 0), 1);
    return std::move(m_result);
  }

 private:
  const std::vector<int>& models(int node) const {
    return m_dict[static_cast<size_t>(m_net.m_node[static_cast<size_t>(node)].sylIndex)].modelIndex;
  }
  int model(int node, int phone) const { return models(node)[static_cast<size_t>(phone)]; }
  // Every path asks for the same few likelihoods: all computed once up front.
  void tabulateLikelihoods() {
    for (int t = 0; t < m_frameNum; ++t) {
      const float* frame = m_features + static_cast<size_t>(t) * static_cast<size_t>(m_vecSize);
      for (int m = 0; m < m_macro.m_modelNum; ++m) {
        for (int s = 0; s < 3; ++s) m_likelihoods.push_back(referenceStateProb(frame, m_macro, m, s));
      }
    }
  }
  float likelihood(int t, int m, int s) const {
    return m_likelihoods[(static_cast<size_t>(t) * static_cast<size_t>(m_macro.m_modelNum) + static_cast<size_t>(m)) * 3 +
                         static_cast<size_t>(s)];
  }

  void closePhone(int phone, int endFrame, float score) {
    m_history.phoneIndex.push_back(phone);
    m_history.phoneEndFrame.push_back(endFrame);
    m_history.phoneScore.push_back(score);
  }
  void closeNode(int node, int endFrame, float score) {
    m_history.sylIndex.push_back(m_net.m_node[static_cast<size_t>(node)].sylIndex);
    m_history.sylNode.push_back(node);
    m_history.sylEndFrame.push_back(endFrame);
    m_history.sylScore.push_back(score);
  }
  void reopenPhone() {
    m_history.phoneIndex.pop_back();
    m_history.phoneEndFrame.pop_back();
    m_history.phoneScore.pop_back();
  }
  void reopenNode() {
    m_history.sylIndex.pop_back();
    m_history.sylNode.pop_back();
    m_history.sylEndFrame.pop_back();
    m_history.sylScore.pop_back();
  }

  void record(int node, int phone, int state, float score) {
    const ReferenceKey key{node, phone, state};
    auto it = m_result.find(key);
    if (it != m_result.end() && score < it->second.score) return;
    if (it != m_result.end() && score == it->second.score) {
      ++it->second.bestPaths;
      return;
    }
    // Closed at the last frame like the search's final list.
    if (node != m_end) {
      closeNode(node, m_frameNum - 1, score);
      closePhone(phone, m_frameNum - 1, score);
    }
    m_result.insert_or_assign(key, ReferenceKeyResult{score, 1, m_history});
    if (node != m_end) {
      reopenPhone();
      reopenNode();
    }
  }

  // The path is at (node, phone, state) with score after frame t - 1; m_history holds its
  // closed units.
  void walk(int node, int phone, int s, float score, int t) {
    if (score <= -1e10f) return;
    if (t == m_frameNum) {
      record(node, phone, s, score);
      return;
    }
    const int m = model(node, phone);
    const hmmModel& hmm = m_macro.m_model[m];
    walk(node, phone, s, (score + hmm.transp[s + 1][s + 1]) + likelihood(t, m, s), t + 1);
    const float leave = score + hmm.transp[s + 1][s + 2];
    if (s + 3 < hmm.stateNum) {
      walk(node, phone, s + 1, leave + likelihood(t, m, s + 1), t + 1);
    } else if (phone + 1 < static_cast<int>(models(node).size())) {
      const float next = leave + likelihood(t, model(node, phone + 1), 0);
      closePhone(phone, t - 1, next);
      walk(node, phone + 1, 0, next, t + 1);
      reopenPhone();
    } else {
      for (int successor : m_net.m_node[static_cast<size_t>(node)].successors) {
        if (successor == m_end) continue;  // dead on arrival
        const float next = (leave + likelihood(t, model(successor, 0), 0)) +
                           m_net.m_node[static_cast<size_t>(successor)].penalty;
        closeNode(node, t - 1, next);
        closePhone(phone, t - 1, next);
        walk(successor, 0, 0, next, t + 1);
        reopenPhone();
        reopenNode();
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
  ReferenceHistory m_history;
  std::vector<float> m_likelihoods;  // per frame, model and state
  std::map<ReferenceKey, ReferenceKeyResult> m_result;
};

}  // namespace

std::map<ReferenceKey, ReferenceKeyResult> bruteForceSearch(const netClass& net,
                                                            const std::vector<pronDictEntry>& pronDict,
                                                            const macroClass& macro, const float* features,
                                                            int vecSize, int frameNum) {
  return enumerator(net, pronDict, macro, features, vecSize, frameNum).run();
}

}  // namespace testsupport
