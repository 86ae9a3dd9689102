// The model count file: its bytes against a fixed set of five models.
#include <cmath>
#include <cstdio>

#include "fuzzSupport.h"
#include "macro.h"
#include "macroSetGenerator.h"

namespace {

// Built on the first call only; a model count of 0 marks the set as not yet built. The models are
// sorted after parsing.
macroClass& countedSet() {
  static macroClass set;
  if (set.m_modelNum == 0) {
    testsupport::MacroSetDescription d;
    d.names = {"sil", "a+b", "c+sil", "sp", "\xA4\x40+x"};
    d.streamWidth = 2;
    set.parseMacb(testsupport::generateMacroSet(d).macb, "counted.macb");
    set.sortModels(0, set.m_modelNum - 1);
  }
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzzScratchFolder() + "/count.txt";
  FILE* f = fopen(path.c_str(), "wb");
  // readModelCount takes a path, so the input bytes are written to a file first.
  fuzzRequire(f != nullptr && fwrite(data, 1, size, f) == size && fclose(f) == 0, "writing " + path);
  macroClass& set = countedSet();
  set.readModelCount(path.c_str());
  // Whatever the file held, every model's logCount must end up finite and not negative.
  for (int i = 0; i < set.m_modelNum; ++i) {
    float logCount = set.m_model[i].logCount;
    fuzzRequire(std::isfinite(logCount) && logCount >= 0, "logCount finite and not negative");
  }
  return 0;
}
