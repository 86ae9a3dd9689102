#pragma once
// What the two net fuzz targets share: a fixed dictionary, the comparison of two nets and the
// checks every read net must pass.
#include <string>

#include "dict.h"
#include "fuzzSupport.h"
#include "net.h"

// Eight entries in byte order, one of them without a model.
inline dictClass fuzzDictionary() {
  dictClass dict;
  for (const char* word : {"!NuLL", "a", "b", "fillerC", "fillerV", "sil", "\xA4\x40", "\xA4\xA4"}) {
    dict.m_pronDict.push_back({word, {1, 2}});
  }
  dict.m_pronDict[5].modelIndex = {-1};
  return dict;
}

inline bool sameNet(const netClass& a, const netClass& b, bool compareWords) {
  if (a.m_nodeNum != b.m_nodeNum || a.m_linkNum != b.m_linkNum || a.m_node.size() != b.m_node.size()) return false;
  for (size_t i = 0; i < a.m_node.size(); ++i) {
    const netNode& x = a.m_node[i];
    const netNode& y = b.m_node[i];
    if (x.sylIndex != y.sylIndex || x.outLinks != y.outLinks || x.successors != y.successors) return false;
    if (compareWords && (x.word != y.word || x.text != y.text)) return false;
  }
  return true;
}

// Successors are non-null nodes in range; the dictionary entries of the net have no negative
// model index left.
inline void checkReadNet(const netClass& net, const dictClass& dict) {
  fuzzRequire(net.m_nodeNum == static_cast<int>(net.m_node.size()), "m_nodeNum is the node count");
  long long links = 0;
  for (const netNode& node : net.m_node) {
    links += static_cast<long long>(node.outLinks.size());
    for (int s : node.successors) {
      fuzzRequire(s >= 0 && s < net.m_nodeNum, "successor in range");
      fuzzRequire(net.m_node[static_cast<size_t>(s)].sylIndex >= 0, "successor not null");
    }
    if (node.sylIndex < 0) continue;
    fuzzRequire(node.sylIndex < static_cast<int>(dict.m_pronDict.size()), "sylIndex in range");
    for (int model : dict.m_pronDict[static_cast<size_t>(node.sylIndex)].modelIndex) {
      fuzzRequire(model >= 0, "model index repaired");
    }
  }
  fuzzRequire(links == net.m_linkNum, "m_linkNum is the link count");
}
