// The English pronunciation dictionary made from the texts, and the writer of the word list
// that a run used.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "chunkWriter.h"
#include "dictFromTexts.h"
#include "dictReading.h"
#include "fileUtil.h"
#include "stringUtil.h"
#include "text.h"

namespace {

// Each phone with its right neighbour, the last one with sil; context never crosses words.
std::string modelNameOf(const std::vector<std::string>& phones, size_t i) {
  const std::string& phone = phones[i];
  if (phone == "sil" || phone == "sp") return phone;
  return phone + "+" + (i + 1 < phones.size() ? phones[i + 1] : std::string("sil"));
}

// The pinyin-table row (1-based) by which a Chinese wpa line names each syllable: the first row
// whose column 3 spells it, which the reader turns back into the same syllable.
std::unordered_map<std::string_view, int> firstRowOfEachSyllable(const std::vector<std::vector<std::string>>& table) {
  std::unordered_map<std::string_view, int> rowOf;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].size() > 3) rowOf.emplace(table[i][3], static_cast<int>(i) + 1);
  }
  return rowOf;
}

// The five fields that a Chinese run reads: the character, its rows, its syllables (not read
// back, for the eye), its tones and an unread field. A syllable that no row spells leaves the
// character out, with a warning.
void appendChineseLine(const wpaEntry& entry, const std::unordered_map<std::string_view, int>& rowOfSyllable,
                       const char* path, std::string& line) {
  std::string rows;
  for (std::string_view syllable : entry.pa) {
    auto row = rowOfSyllable.find(syllable);
    if (row == rowOfSyllable.end()) {
      printf("Warning: Found no pinyin-table row for \"%s\" of \"%s\" in %s! (line %d in %s)\n",
             std::string(syllable).c_str(), entry.word.c_str(), path, __LINE__, DICT_SOURCE);
      return;
    }
    if (!rows.empty()) rows += ',';
    rows += std::to_string(row->second);
  }
  std::string syllables, tones;
  strVecJoin(entry.pa.strings(), ",", syllables);
  strVecJoin(entry.tone.strings(), ",", tones);
  line += entry.word + '\t' + rows + '\t' + syllables + '\t' + tones + "\tx\n";
}

}  // namespace

void pronDictCreate(dictClass& dict, const std::vector<std::string>& texts, macroClass& macro) {
  dict.m_pronDict.clear();
  std::vector<std::string> all, ofText;
  for (const std::string& text : texts) {
    ofText.clear();
    textClass::text2pa(text.substr(0, text.find('\t')), dict.m_wpa, ofText);
    all.insert(all.end(), std::make_move_iterator(ofText.begin()), std::make_move_iterator(ofText.end()));
  }
  all.emplace_back("sil");
  all.emplace_back("sp");
  strVecSortUnique(all);
  dict.m_pronDict.reserve(all.size());
  std::vector<std::string> phones;
  for (std::string& pronunciation : all) {
    pronDictEntry& entry = dict.m_pronDict.emplace_back();
    strSplit(pronunciation, '_', phones, 0);
    entry.modelIndex.reserve(phones.size());
    for (size_t i = 0; i < phones.size(); ++i) entry.modelIndex.push_back(macro.findModelIndex(modelNameOf(phones, i)));
    entry.word = std::move(pronunciation);
  }
}

void wpaPrint4text(const dictClass& dict, const char* path, const textClass& text, const char* language) {
  std::vector<std::string> words;
  for (const std::string& normalized : text.m_txtVsNormalized) textClass::text2words(normalized, language, words);
  strVecSortUnique(words);
  std::vector<int> found;
  for (const std::string& word : words) {
    int k = dict.wpaSearch(word);
    if (k < 0) {
      printf("Warning: Found no PA for \"%s\" in %s! (line %d in %s)\n", word.c_str(), path, 106, DICT_SOURCE);
      continue;
    }
    found.push_back(k);
  }
  std::sort(found.begin(), found.end());
  const bool chinese = strcmp(language, "chinese") == 0;
  std::unordered_map<std::string_view, int> rowOfSyllable;
  if (chinese) rowOfSyllable = firstRowOfEachSyllable(dict.m_pinyinTable);
  chunkWriter out(fopenOrFail(path, "w"), path, DICT_SOURCE);
  std::string pa;
  for (int k : found) {
    const wpaEntry& entry = dict.m_wpa[static_cast<size_t>(k)];
    if (chinese) {
      appendChineseLine(entry, rowOfSyllable, path, out.buffer());
    } else {
      strVecJoin(entry.pa.strings(), "#", pa);
      out.buffer() += entry.word;
      out.buffer() += '\t';
      out.buffer() += pa;
      out.buffer() += '\n';
    }
    out.flushIfFull();
  }
  out.finish();
}
