/*
 * Loads the dictionaries each language needs, then the text-normalisation mapping that every run
 * needs, and times each read. Languages other than English read the pam, Chinese adds the pinyin
 * table, and Chinese and English read the wpa. English merges a non-empty addenda into the wpa and
 * then sorts it. A missing tnmFile is fatal only after the dictionaries have been read.
 */
#include <cstdio>

#include "fatalError.h"
#include "recogTask.h"
#include "stopwatch.h"

void recogTaskClass::dictRead(const recogParam& param, macroClass& models, dictClass& dict, textClass& text) {
  const std::string& language = param.language;
  Stopwatch clock;
  if (language != "english") {
    // pamRead takes the model set, so the models must be loaded before this call.
    dict.pamRead(param.dicFile.c_str(), models);
    clock.lapf("Read pam \"%s\" (m_pronDict.size()=%d)", param.dicFile.c_str(),
               static_cast<int>(dict.m_pronDict.size()));
  }
  if (language == "chinese") {
    dict.pinyinTableRead(param.pyTableFile.c_str());
    clock.lapf("Read pinyinTable \"%s\" (myDict.m_pinyinTable.size()=%d)", param.pyTableFile.c_str(),
               static_cast<int>(dict.m_pinyinTable.size()));
  }
  if (language == "chinese" || language == "english") {
    dict.wpaRead(param.wpaFile.c_str(), language.c_str());
    clock.lapf("Read wpa \"%s\" (myDict.m_wpa.size()=%d)", param.wpaFile.c_str(),
               static_cast<int>(dict.m_wpa.size()));
  }
  if (language == "english") {
    dict.wpaAddendaRead(param.wpaAddendaFile.c_str(), "english");
    clock.lapf("Read wpaAddenda \"%s\" (myDict.m_wpaAddenda.size()=%d)", param.wpaAddendaFile.c_str(),
               static_cast<int>(dict.m_wpaAddenda.size()));
    // Merging and sorting are skipped for an empty addenda; the sort follows the merge, so the
    // merged entries are ordered too.
    if (!dict.m_wpaAddenda.empty()) {
      dict.wpaMerge();
      clock.lapf("wpaMerge (myDict.m_wpa.size()=%d)", static_cast<int>(dict.m_wpa.size()));
      dict.wpaSort();
      clock.lap("Sort myDict.m_wpa");
    }
  }
  // An empty tnmFile is fatal whatever the language.
  if (param.tnmFile.empty()) {
    fatalErrorf("Error: recogParam.tnmFile is not specified! (line %d in %s)", 467, "lib\\recogTask");
  }
  // Entries of the mapping file are split on '#'.
  textNormSpRead(param.tnmFile, '#', text.m_textNormSp);
  clock.lapf("Read text normalization mapping file \"%s\" (myText.m_textNormSp.size()=%d)", param.tnmFile.c_str(),
             static_cast<int>(text.m_textNormSp.size()));
}
