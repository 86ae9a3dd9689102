// Romanisations of Chinese syllable paths through the columns of the pinyin table.
#include <cstdio>

#include "stringUtil.h"
#include "text.h"

// Returns the toColumn cell of the first row whose fromColumn cell spells the syllable. A syllable
// that no row spells, or whose first matching row lacks toColumn, comes back unchanged, with a
// warning unless it is a silence or filler name.
std::string textClass::pinyinSylConvert(const std::string& syllable, int fromColumn, int toColumn,
                                        const std::vector<std::vector<std::string>>& table) {
  // A negative column or one past the end of a short row counts as absent, so ragged rows are
  // never indexed out of range.
  auto hasColumn = [](const std::vector<std::string>& row, int column) {
    return column >= 0 && static_cast<size_t>(column) < row.size();
  };
  for (const std::vector<std::string>& row : table) {
    if (!hasColumn(row, fromColumn) || row[static_cast<size_t>(fromColumn)] != syllable) continue;
    if (hasColumn(row, toColumn)) return row[static_cast<size_t>(toColumn)];
    break;  // the first matching row decides, even when it is short
  }
  // These names are expected to be absent from the table, so they pass through silently.
  bool silence = syllable == "sp" || syllable == "sil" || syllable == "filler" || syllable == "fillerC" ||
                 syllable == "fillerV";
  if (!silence) printf("Warning: Cannot find %s in the pinyinTable!\n", syllable.c_str());
  return syllable;
}

// Splits at '-', converts each item on its own and rejoins with '-', so an unknown item keeps its
// spelling in its place.
std::string textClass::pinyinPathConvert(const std::string& path, int fromColumn, int toColumn,
                                         const std::vector<std::vector<std::string>>& table) {
  std::vector<std::string> items;
  strSplit(path, '-', items, 0);
  for (std::string& item : items) item = pinyinSylConvert(item, fromColumn, toColumn, table);
  std::string converted;
  strVecJoin(items, "-", converted);
  return converted;
}
