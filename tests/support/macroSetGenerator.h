#pragma once
// Model sets for tests and benchmarks: one description in, the same set as a mac text and as
// a macb image out.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

enum class NameOrder { asGiven, ascending, descending, shuffled };

struct MacroSetDescription {
  int modelNum = 3;
  std::vector<std::string> names;  // the model names; generated phone pairs when empty
  int streamNum = 1;
  int streamWidth = 13;              // of every stream
  std::vector<int> stateNums = {5};  // cycled over the models
  std::vector<int> mixtureNums = {1};  // cycled over every stream of every state
  bool gconstEveryOther = false;       // else every mixture has a <GCONST>
  NameOrder order = NameOrder::asGiven;
  uint32_t seed = 1;
};

struct GeneratedMacroSet {
  std::string mac;
  std::string macb;
  std::vector<std::string> names;  // in file order
};

// Numbers carry at most 9 significant digits, so that every reader rounds them to the same
// float. A state whose streams all have one mixture is written in the <SWEIGHTS>-first form.
GeneratedMacroSet generateMacroSet(const MacroSetDescription& description);

}  // namespace testsupport
