#pragma once
// One search set-up: models, pronunciations, net and features, built from a fixed seed.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dict.h"
#include "macro.h"
#include "net.h"
#include "searchModels.h"
#include "searchNets.h"

namespace testsupport {

struct SearchCase {
  macroClass macro;
  dictClass dict;
  netClass net;
  std::vector<float> features;
  int vecSize = 0;
  int frameNum = 0;

  void setNet(const NetDescription& description) { buildNet(net, description, dict); }
  const float* row(int t) const { return features.data() + static_cast<size_t>(t) * static_cast<size_t>(vecSize); }
  // (node, phone, state) keys of the net: three per phone of every word node.
  int keyNum() const;
};

// The bits of a float, for comparing results bit for bit with readable failures.
inline uint32_t floatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A tiny net of tinyRandomNet over 1 to 3-phone words of models with 1 to 3 emitting states,
// one stream of 2 coefficients, random features of 1 to 8 frames.
void buildTinyCase(SearchCase& c, uint32_t seed);

// A layeredRandomNet of 50 to 200 nodes, 50 to 150 frames of 3 coefficients.
void buildLayeredCase(SearchCase& c, uint32_t seed);

// A treeNet of wordNum words over pronNum pronunciations of 2 to 4 phones, modelNum models of 3
// emitting states, 3 streams of 13 with 8 mixtures each, and frameNum frames drawn from the
// models along one path from the start to a leaf.
void buildTreeCase(SearchCase& c, int wordNum, int pronNum, int modelNum, int frameNum, uint32_t seed);

}  // namespace testsupport
