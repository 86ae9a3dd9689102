/*
 * Builds recognition nets and pronunciation dictionaries as NetDescription values holding per-node
 * pronunciation indexes, links and penalties. buildNet turns one into a netClass by writing net
 * text for netVsRead. Every generator uses node 0 as the start and node 1 as the end, and takes
 * all its choices from the caller's SearchRandom, so one seed fixes the whole net. treeNet gives a
 * tree whose leaves link to the end, and treePath follows its out-links until it reaches node 1.
 */
#include "searchNets.h"

#include <string>

#include "dictNetFixtures.h"

namespace testsupport {

void buildNet(netClass& net, const NetDescription& description, dictClass& dict) {
  std::vector<std::string> values;
  for (int sylIndex : description.sylIndex) {
    // The index appears both in the word label and after the "@"; null nodes get "!NULL".
    values.push_back(sylIndex < 0 ? "!NULL" : "w" + std::to_string(sylIndex) + "@" + std::to_string(sylIndex));
  }
  net.netVsRead(netLines(values, description.links), dict);
  // Penalties are set by node position after reading; an empty list leaves the nodes as read.
  for (size_t n = 0; n < description.penalty.size(); ++n) net.m_node[n].penalty = description.penalty[n];
}

std::vector<pronDictEntry> randomPronDict(int entryNum, int minPhones, int maxPhones, int modelNum,
                                          SearchRandom& random) {
  std::vector<pronDictEntry> dict(static_cast<size_t>(entryNum));
  for (int i = 0; i < entryNum; ++i) {
    pronDictEntry& entry = dict[static_cast<size_t>(i)];
    entry.word = "w" + std::to_string(i);
    // Gives minPhones to maxPhones inclusive: 2 to 4 yields 2, 3 or 4.
    const int phones = minPhones + random.below(maxPhones - minPhones + 1);
    for (int p = 0; p < phones; ++p) entry.modelIndex.push_back(random.below(modelNum));
  }
  return dict;
}

std::vector<pronDictEntry> pairedPronDict(int entryNum, int maxPhones, int modelNum, SearchRandom& random) {
  std::vector<pronDictEntry> dict = randomPronDict(entryNum, 1, maxPhones, modelNum, random);
  // Each odd entry takes the first model of the even entry before it: 1 from 0, 3 from 2. Every
  // entry has at least one phone since minPhones is 1.
  for (size_t i = 1; i < dict.size(); i += 2) dict[i].modelIndex[0] = dict[i - 1].modelIndex[0];
  return dict;
}

NetDescription tinyRandomNet(int pronNum, SearchRandom& random) {
  NetDescription net;
  const int wordNum = 2 + random.below(3);
  const int first = 2;
  // With 3 words, the words are nodes 2 to 4 and the null junction is node 5.
  const int last = first + wordNum - 1;
  const int junction = last + 1;
  auto word = [&] { return random.below(pronNum); };
  // Start and end are each null or a word at even odds.
  net.sylIndex.push_back(random.below(2) ? -1 : word());  // start
  net.sylIndex.push_back(random.below(2) ? -1 : word());  // end
  for (int i = 0; i < wordNum; ++i) net.sylIndex.push_back(word());
  net.sylIndex.push_back(-1);
  // The first word is reached directly and through the junction: a successor listed twice.
  net.links = {{0, first}, {0, junction}, {junction, first}};
  // There are at least two words, so first + 1 exists.
  if (random.below(2)) net.links.push_back({0, first + 1});
  for (int i = first; i <= last; ++i) {
    // The last word always reaches the end. The others link to it first with odds 1 in 3, or else
    // after their other links with odds 1 in 2, so the end's place among the out-links varies.
    const bool endFirst = i == last || random.below(3) == 0;
    if (endFirst) net.links.push_back({i, 1});
    if (i < last) net.links.push_back({i, i + 1});
    if (i + 2 <= last && random.below(2)) net.links.push_back({i, i + 2});
    if (random.below(3) == 0) net.links.push_back({i, i});
    if (!endFirst && random.below(2)) net.links.push_back({i, 1});
  }
  // About half the nodes get penalty 0 and the rest a value in (-2, 0].
  for (size_t n = 0; n < net.sylIndex.size(); ++n) net.penalty.push_back(random.below(2) ? 0.0f : -random.uniform(0, 2));
  return net;
}

NetDescription layeredRandomNet(int nodeNum, int pronNum, SearchRandom& random) {
  NetDescription net;
  net.sylIndex = {-1, random.below(2) ? -1 : random.below(pronNum)};
  std::vector<std::vector<int>> layers;
  const int inner = nodeNum - 2;
  const int layerNum = 4 + random.below(4);
  for (int n = 0; n < inner; ++n) {
    // Spreads nodes evenly: 10 inner nodes over 4 layers go to layers 0,0,0,1,1,2,2,2,3,3.
    const int layer = n * layerNum / inner;
    // With at least layerNum inner nodes, as in buildLayeredCase, the layer index rises one at a
    // time, so back() is the node's layer.
    if (static_cast<int>(layers.size()) <= layer) layers.emplace_back();
    // Nodes whose n is a multiple of layerNum are always words; the rest are null with odds 1 in
    // 8.
    const bool null = n % layerNum != 0 && random.below(8) == 0;
    net.sylIndex.push_back(null ? -1 : random.below(pronNum));
    layers.back().push_back(n + 2);
  }
  const float penalties[] = {0.0f, -1.5f};
  // Word nodes get 0 or -1.5 at even odds, so equal penalties between siblings are common.
  for (int s : net.sylIndex) net.penalty.push_back(s < 0 ? 0.0f : penalties[random.below(2)]);
  // Each layer's nodes link to one to four nodes of the next; the last layer ends the net.
  for (size_t l = 0; l < layers.size(); ++l) {
    const std::vector<int>& from = l == 0 ? std::vector<int>{0} : layers[l - 1];
    // Every node gets one in-link from the layer before, or from the start for layer 0, so all
    // nodes are reachable.
    for (int node : layers[l]) net.links.push_back({from[static_cast<size_t>(random.below(static_cast<int>(from.size())))], node});
    // The start gets no extra links: one out-link per first-layer node.
    if (l == 0) continue;
    for (int node : from) {
      const int extra = 1 + random.below(3);
      for (int e = 0; e < extra; ++e) {
        // Each previous-layer node gets 1 to 3 more links, which may repeat a target.
        net.links.push_back({node, layers[l][static_cast<size_t>(random.below(static_cast<int>(layers[l].size())))]});
      }
      // Only word nodes get self-loops, with odds 1 in 6.
      if (net.sylIndex[static_cast<size_t>(node)] >= 0 && random.below(6) == 0) net.links.push_back({node, node});
    }
  }
  for (int node : layers.back()) net.links.push_back({node, 1});
  return net;
}

NetDescription treeNet(int wordNum, int rootFanOut, int maxFanOut, int pronNum, SearchRandom& random) {
  NetDescription net;
  net.sylIndex = {-1, -1};
  // Marks nodes that have out-links; start and end are marked so that neither is linked to the end
  // below.
  std::vector<bool> hasChild = {true, true};
  std::vector<int> open;  // words in breadth-first order, the next parents
  auto addWord = [&](int parent) {
    const int node = static_cast<int>(net.sylIndex.size());
    net.sylIndex.push_back(random.below(pronNum));
    hasChild.push_back(false);
    hasChild[static_cast<size_t>(parent)] = true;
    net.links.push_back({parent, node});
    open.push_back(node);
  };
  // Counts word nodes, which are all nodes but the start and end.
  auto full = [&] { return static_cast<int>(net.sylIndex.size()) - 2 >= wordNum; };
  for (int i = 0; i < rootFanOut && !full(); ++i) addWord(0);
  // Parents are taken from open in the order words were added, giving breadth-first growth.
  for (size_t next = 0; !full(); ++next) {
    const int parent = open[next];
    // 1 to maxFanOut children, stopping once wordNum is reached.
    const int fanOut = 1 + random.below(maxFanOut);
    for (int c = 0; c < fanOut && !full(); ++c) addWord(parent);
  }
  for (size_t n = 2; n < net.sylIndex.size(); ++n) {
    // Childless words are the leaves; linking them to the end lets treePath stop at node 1.
    if (!hasChild[n]) net.links.push_back({static_cast<int>(n), 1});
  }
  return net;
}

std::vector<int> treePath(const NetDescription& tree, SearchRandom& random) {
  std::vector<std::vector<int>> out(tree.sylIndex.size());
  for (const auto& [from, to] : tree.links) out[static_cast<size_t>(from)].push_back(to);
  std::vector<int> path = {0};
  // Takes a random out-link at each step until node 1. In a treeNet that is the start, words down
  // to a leaf, then the end.
  while (path.back() != 1) {
    const std::vector<int>& next = out[static_cast<size_t>(path.back())];
    path.push_back(next[static_cast<size_t>(random.below(static_cast<int>(next.size())))]);
  }
  return path;
}

}  // namespace testsupport
