// The writer of the pronunciation dictionary that a run used, as a pam file.
#include <string>

#include "chunkWriter.h"
#include "dict.h"
#include "dictReading.h"
#include "fileUtil.h"

void dictClass::pronDictPrint(const char* path, const macroClass& macro) const {
  chunkWriter out(fopenOrFail(path, "w"), path, DICT_SOURCE);
  std::string& line = out.buffer();
  for (const pronDictEntry& entry : m_pronDict) {
    line += entry.word;
    line += '\t';
    for (size_t i = 0; i < entry.modelIndex.size(); ++i) {
      if (i > 0) line += ' ';
      int model = entry.modelIndex[i];
      line += model >= 0 && model < macro.m_modelNum ? macro.m_model[static_cast<size_t>(model)].name : "???";
    }
    line += '\n';
    out.flushIfFull();
  }
  out.finish();
}
