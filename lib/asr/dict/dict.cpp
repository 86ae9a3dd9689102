#include "dict.h"

#include <cstdio>
#include <unordered_map>

#include "dictReading.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "lineScanner.h"
#include "stringUtil.h"
#include "textFile.h"

namespace {

bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isTrailingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The number of white-space-delimited tokens, for the diagnostic of a line without models.
size_t tokenCount(std::string_view line) {
  size_t count = 0;
  bool inToken = false;
  for (char c : line) {
    if (!isWhiteSpace(c) && !inToken) ++count;
    inToken = !isWhiteSpace(c);
  }
  return count;
}

void printEntry(const char* label, const wpaEntry& entry) {
  std::string pa;
  strVecJoin(entry.pa.strings(), "#", pa);
  printf("\t%s entry: word=%s, pa=%s\n", label, entry.word.c_str(), pa.c_str());
}

}  // namespace

void dictClass::pamRead(const char* path, const macroClass& macro) { pronDictRead(path, macro); }

void dictClass::pronDictRead(const char* path, const macroClass& macro) {
  if (macro.m_modelNum <= 1) {
    fatalErrorf("Error in dictClass::pronDictRead when reading %s: Macro is too small (line %d in of %s)", path,
                __LINE__, DICT_SOURCE);
  }
  FILE* probe = fileOpen(path, "r");
  if (probe == nullptr) fatalErrorf("Unable to open %s (line %d in %s)", path, __LINE__, DICT_SOURCE);
  fclose(probe);
  pronDictParse(fileReadAll(path, "r"), path, macro);
}

void dictClass::pronDictParse(std::string_view bytes, const char* fileName, const macroClass& macro) {
  size_t first = m_pronDict.size();
  std::string modelName;  // one buffer for the lookups, which take a string
  forEachLine(bytes, [&](std::string_view line) {
    if (line.empty() || line[0] == '%') return;
    size_t wordBegin = 0;
    while (wordBegin < line.size() && isWhiteSpace(line[wordBegin])) ++wordBegin;
    size_t wordEnd = wordBegin;
    while (wordEnd < line.size() && !isWhiteSpace(line[wordEnd])) ++wordEnd;
    size_t modelsBegin = wordEnd;
    while (modelsBegin < line.size() && isWhiteSpace(line[modelsBegin])) ++modelsBegin;
    size_t modelsEnd = line.size();
    while (modelsEnd > modelsBegin && isTrailingSpace(line[modelsEnd - 1])) --modelsEnd;
    // An entry without models would give the search a pronunciation without states.
    if (modelsBegin == modelsEnd) wrongFormat(line, tokenCount(line), fileName, __LINE__);

    pronDictEntry& entry = m_pronDict.emplace_back();
    entry.word.assign(line.substr(wordBegin, wordEnd - wordBegin));
    // Single blanks separate the names: a double blank gives an empty name, which the
    // substitution refuses.
    forEachField(line.substr(modelsBegin, modelsEnd - modelsBegin), ' ', [&](std::string_view name) {
      modelName.assign(name);
      entry.modelIndex.push_back(macro.findModelIndex(modelName));
    });
  });
  sortIfUnsorted(m_pronDict, first, fileName);
  keepFirstOfEachWord(m_pronDict, first, fileName);
}

void dictClass::pinyinTableRead(const char* path) { m_pinyinTable = tableRead(path); }

void dictClass::wpaMerge() {
  // Appended entries sit unsorted at the end, out of reach of the binary search: look words up
  // in a map instead. Its keys view the words inside m_wpa, which the reserve keeps in place.
  m_wpa.reserve(m_wpa.size() + m_wpaAddenda.size());
  std::unordered_map<std::string_view, size_t> indexOf;
  indexOf.reserve(m_wpa.capacity());
  for (size_t i = 0; i < m_wpa.size(); ++i) indexOf.emplace(m_wpa[i].word, i);
  for (wpaEntry& addendum : m_wpaAddenda) {
    auto found = indexOf.find(addendum.word);
    if (found == indexOf.end()) {
      m_wpa.push_back(std::move(addendum));
      indexOf.emplace(m_wpa.back().word, m_wpa.size() - 1);
      continue;
    }
    wpaEntry& existing = m_wpa[found->second];
    printEntry("Old", existing);
    printEntry("New", addendum);
    // The words are equal, so the key keeps viewing valid bytes.
    existing.pa = std::move(addendum.pa);
    existing.tone = std::move(addendum.tone);
  }
  m_wpaAddenda.clear();
}

void dictClass::wpaSort() { sortByWord(m_wpa, 0); }

int dictClass::pronDictSearch(const std::string& word) const { return wordBinarySearch(m_pronDict, word); }

int dictClass::wpaSearch(const std::string& word) const { return wordBinarySearch(m_wpa, word); }
