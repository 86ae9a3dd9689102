// pam from bytes, over a fixed set of six models.
#include <string_view>

#include "dict.h"
#include "fatalError.h"
#include "fuzzSupport.h"
#include "macroSetGenerator.h"

namespace {

// Built once per process from generated text through parseMac; three states per model, then
// sorted.
const macroClass& fuzzModels() {
  static macroClass set;
  if (set.m_modelNum == 0) {
    testsupport::MacroSetDescription d;
    d.names = {"a+b", "b+sil", "k+ae", "k+sil", "sil", "\xA4\x40+x"};
    d.streamWidth = 2;
    d.stateNums = {3};
    set.parseMac(testsupport::generateMacroSet(d).mac, "fuzz.mac");
    set.sortModels(0, set.m_modelNum - 1);
  }
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const macroClass& models = fuzzModels();
  dictClass dict;
  try {
    // A FatalError on a malformed dictionary is an accepted outcome, not a finding.
    dict.pronDictParse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.pam", models);
  } catch (const FatalError&) {
    return 0;
  }
  for (const pronDictEntry& entry : dict.m_pronDict) {
    fuzzRequire(!entry.word.empty() && !entry.modelIndex.empty(), "an entry has a word and models");
    // -1 is accepted as a model index; any other index must name one of the models.
    for (int model : entry.modelIndex) fuzzRequire(model >= -1 && model < models.m_modelNum, "model index in range");
  }
  return 0;
}
