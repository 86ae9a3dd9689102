/*
 * Builds seeded search set-ups of three sizes, each filling a SearchCase's models, pronunciations,
 * net and feature rows from one SearchRandom started at the seed. The pronunciations are set
 * before setNet because the net is read against them. The tiny and layered cases use plain normal
 * features. The tree case draws its frames from the models' own states along one random path
 * through the tree, so the features fit a route that exists in the net.
 */
#include "searchCase.h"

#include <algorithm>

namespace testsupport {

int SearchCase::keyNum() const {
  int keys = 0;
  for (const netNode& node : net.m_node) {
    // Null nodes (sylIndex -1) add nothing; a word node whose pronunciation has 2 phones adds 6,
    // whatever its models' state counts.
    if (node.sylIndex >= 0) keys += 3 * static_cast<int>(dict.m_pronDict[static_cast<size_t>(node.sylIndex)].modelIndex.size());
  }
  return keys;
}

void buildTinyCase(SearchCase& c, uint32_t seed) {
  SearchRandom random(seed);
  buildModelSet(c.macro, {.modelNum = 4, .streamNum = 1, .streamWidth = 2, .emittingStates = {1, 2, 3},
                          .mixtureNum = 2, .seed = seed});
  // 4 pronunciations of 1 to 3 phones over the 4 models, matching the pronNum given to
  // tinyRandomNet next.
  c.dict.m_pronDict = randomPronDict(4, 1, 3, 4, random);
  c.setNet(tinyRandomNet(4, random));
  c.vecSize = 2;
  // below(8) is 0 to 7, so 1 to 8 frames.
  c.frameNum = 1 + random.below(8);
  // The feature seed is offset from the model seed, so the features do not repeat the model
  // parameters' random sequence.
  c.features = randomFeatures(c.frameNum, c.vecSize, seed + 1000);
}

void buildLayeredCase(SearchCase& c, uint32_t seed) {
  SearchRandom random(seed);
  buildModelSet(c.macro, {.modelNum = 12, .streamNum = 1, .streamWidth = 3, .emittingStates = {3, 1, 2},
                          .mixtureNum = 2, .seed = seed});
  c.dict.m_pronDict = pairedPronDict(40, 3, 12, random);
  // 50 + below(151) gives 50 to 200 nodes; the 40 matches the pronunciation count above.
  c.setNet(layeredRandomNet(50 + random.below(151), 40, random));
  c.vecSize = 3;
  c.frameNum = 50 + random.below(101);
  c.features = randomFeatures(c.frameNum, c.vecSize, seed + 1000);
}

void buildTreeCase(SearchCase& c, int wordNum, int pronNum, int modelNum, int frameNum, uint32_t seed) {
  SearchRandom random(seed);
  buildModelSet(c.macro, {.modelNum = modelNum, .streamNum = 3, .streamWidth = 13, .emittingStates = {3},
                          .mixtureNum = 8, .seed = seed});
  c.dict.m_pronDict = randomPronDict(pronNum, 2, 4, modelNum, random);
  // Kept as a local so that treePath can walk its links after setNet has read it.
  const NetDescription tree = treeNet(wordNum, 40, 5, pronNum, random);
  c.setNet(tree);
  c.vecSize = 39;
  c.frameNum = frameNum;
  // The states along the path share the frames, each at least one.
  std::vector<std::pair<int, int>> states;  // model, state
  for (int node : treePath(tree, random)) {
    // Null nodes, here the start and end, have no phones and take no frames.
    if (tree.sylIndex[static_cast<size_t>(node)] < 0) continue;
    for (int m : c.dict.m_pronDict[static_cast<size_t>(tree.sylIndex[static_cast<size_t>(node)])].modelIndex) {
      // Three states per phone, matching the three emitting states of every tree-case model.
      for (int s = 0; s < 3; ++s) states.push_back({m, s});
    }
  }
  c.features.clear();
  int left = frameNum;
  for (size_t i = 0; i < states.size(); ++i) {
    const int remaining = static_cast<int>(states.size() - i);
    // Worked case: 10 frames left over 4 states gives mean 2, so frames is max(1, 1 + below(3)),
    // that is 1 to 3.
    const int mean = left / remaining;
    // The last state takes all that remains, so the counts sum to frameNum.
    int frames = i + 1 == states.size() ? left : std::max(1, mean / 2 + random.below(mean + 1));
    // Leaves at least one frame for each later state: with 5 left and 3 states to go, at most 3 is
    // taken. frameNum must be at least the number of states for every state to get a frame.
    frames = std::min(frames, left - (remaining - 1));
    appendStateFrames(c.features, c.macro, states[i].first, states[i].second, frames, random);
    left -= frames;
  }
}

}  // namespace testsupport
