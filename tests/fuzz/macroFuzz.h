#pragma once
// The body of the model-set fuzz targets: read the bytes with one of the readers and, when
// they load, sort, prepare and look up as a run would, then check what must hold.
#include <string>
#include <string_view>
#include <vector>

#include "fatalError.h"
#include "fuzzSupport.h"
#include "macro.h"
#include "macroSetInvariants.h"

using macroParser = void (macroClass::*)(std::string_view, const char*);

inline void fuzzModelSet(const uint8_t* data, size_t size, macroParser parse, const char* fileName) {
  macroClass set;
  try {
    (set.*parse)(std::string_view(reinterpret_cast<const char*>(data), size), fileName);
  } catch (const FatalError&) {
    return;
  }
  set.sortModels(0, set.m_modelNum - 1);
  set.prepareModels();
  fuzzRequire(testsupport::macroSetBreach(set).empty(), testsupport::macroSetBreach(set));

  std::vector<std::string> names;
  set.getModelNames(names);
  fuzzRequire(static_cast<int>(names.size()) == set.m_modelNum, "getModelNames count");
  for (const std::string& name : names) {
    int index = set.findModelIndex(name);
    fuzzRequire(index >= 0 && names[static_cast<size_t>(index)] == name, "lookup of " + name);
  }
  for (const char* missing : {"a+b", "\xFF+\xFF"}) {
    try {
      int index = set.findModelIndex(missing);
      fuzzRequire(index >= 0 && index < set.m_modelNum, "substitute index in range");
    } catch (const FatalError&) {
      fuzzRequire(set.m_modelNum == 0, "substitution fails only on an empty set");
    }
  }
}
