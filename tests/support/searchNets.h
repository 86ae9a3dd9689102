#pragma once
// Recognition nets and pronunciation dictionaries for the search's tests and benchmarks.
#include <utility>
#include <vector>

#include "dict.h"
#include "net.h"
#include "searchModels.h"

namespace testsupport {

struct NetDescription {
  std::vector<int> sylIndex;  // per node; -1 for a null node
  std::vector<std::pair<int, int>> links;
  std::vector<float> penalty;  // per node; empty for none
};

// Reads the net from its text, words "!NULL" or "w<sylIndex>" with the index given, and sets the
// penalties. dict holds the pronunciations the indexes point into.
void buildNet(netClass& net, const NetDescription& description, dictClass& dict);

// entryNum pronunciations of minPhones to maxPhones phones over modelNum models.
std::vector<pronDictEntry> randomPronDict(int entryNum, int minPhones, int maxPhones, int modelNum,
                                          SearchRandom& random);

// A handful of word nodes on pronunciations 0 to pronNum - 1, with a null or word start and end
// node, a successor listed twice, word loops, an end node first among some out-links, and
// penalties.
NetDescription tinyRandomNet(int pronNum, SearchRandom& random);

// About nodeNum nodes in layers, null junctions among them, word loops and a successor listed
// twice. Pronunciations come in pairs sharing their first model, and penalties take two values,
// so that sibling nodes often tie.
NetDescription layeredRandomNet(int nodeNum, int pronNum, SearchRandom& random);

// Pronunciation pairs 2i and 2i + 1 start with the same model, for layeredRandomNet.
std::vector<pronDictEntry> pairedPronDict(int entryNum, int maxPhones, int modelNum, SearchRandom& random);

// Null start 0 and null end 1; wordNum word nodes in a tree: rootFanOut children of the start,
// 1 to maxFanOut children per inner word, leaves linked to the end.
NetDescription treeNet(int wordNum, int rootFanOut, int maxFanOut, int pronNum, SearchRandom& random);

// Node indexes of a path from the start of a tree net to a leaf, picked at random.
std::vector<int> treePath(const NetDescription& tree, SearchRandom& random);

}  // namespace testsupport
