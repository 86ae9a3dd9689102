// Text wpa and the wpa string form from bytes. The first byte picks the form: English text,
// Chinese text with a pinyin table (the bytes before the first zero byte, then the wpa text),
// or the string form. English entries are then merged as addenda into a fixed base and
// sorted, which must leave the words ascending and unique.
#include <string>
#include <string_view>

#include "dict.h"
#include "fatalError.h"
#include "fuzzSupport.h"
#include "lineScanner.h"

namespace {

std::vector<std::vector<std::string>> pinyinTable(std::string_view bytes) {
  std::vector<std::vector<std::string>> table;
  forEachLine(bytes, [&](std::string_view line) {
    if (line.empty()) return;
    auto& row = table.emplace_back();
    forEachField(line, '\t', [&](std::string_view field) { row.emplace_back(field); });
  });
  return table;
}

void mergeIntoBase(dictClass& dict) {
  dict.m_wpaAddenda = std::move(dict.m_wpa);
  dict.m_wpa = {{"a", {"ah"}, {}}, {"ab", {"ae_b"}, {}}, {"b", {"b_iy"}, {}}, {"\xA4\x40", {"yi"}, {}}};
  dict.wpaMerge();
  dict.wpaSort();
  fuzzRequire(dict.m_wpaAddenda.empty(), "addenda emptied");
  for (size_t i = 1; i < dict.m_wpa.size(); ++i) {
    fuzzRequire(dict.m_wpa[i - 1].word < dict.m_wpa[i].word, "merged words ascending and unique");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  int form = data[0] % 3;
  dictClass dict;
  try {
    if (form == 0) {
      dict.wpaTextParse(bytes, "fuzz.wpa", "english", dict.m_wpa);
    } else if (form == 1) {
      size_t zero = bytes.find('\0');
      if (zero == std::string_view::npos) return 0;
      dict.m_pinyinTable = pinyinTable(bytes.substr(0, zero));
      dict.wpaTextParse(bytes.substr(zero + 1), "fuzz.wpa", "chinese", dict.m_wpa);
    } else {
      std::string text(bytes.substr(0, bytes.find('\0')));
      dict.wpaStringRead(text.c_str(), "english", dict.m_wpa);
    }
  } catch (const FatalError&) {
    return 0;
  }
  if (form == 1) {
    for (const wpaEntry& entry : dict.m_wpa) {
      for (std::string_view pa : entry.pa) {
        bool inTable = false;
        for (const auto& row : dict.m_pinyinTable) inTable = inTable || (row.size() > 3 && row[3] == pa);
        fuzzRequire(inTable, "a Chinese pronunciation comes from column 3 of the table");
      }
    }
    return 0;
  }
  for (const wpaEntry& entry : dict.m_wpa) fuzzRequire(entry.tone.empty(), "English entries have no tones");
  mergeIntoBase(dict);
  return 0;
}
