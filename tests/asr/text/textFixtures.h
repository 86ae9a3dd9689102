#pragma once
// What the tests of paths, nets and matching share: Big5 characters, dictionary entries and
// parameters.
#include <algorithm>
#include <string>
#include <vector>

#include "dict.h"
#include "recogParam.h"

namespace textfixtures {

using Strings = std::vector<std::string>;

// Big5 characters: NI3, HAO3, MA0, MEN0.
inline const std::string kNi = "\xA7\x41";
inline const std::string kHao = "\xA6\x6E";
inline const std::string kMa = "\xB6\xDC";
inline const std::string kMen = "\xAD\xCC";

// Chinese entries carry one tone per pronunciation; English ones none.
inline wpaEntry entry(const std::string& word, Strings pa, Strings tone = {}) {
  return {word, std::move(pa), std::move(tone)};
}

// Sorted by word, as m_wpa is.
inline std::vector<wpaEntry> sortedEntries(std::vector<wpaEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const wpaEntry& a, const wpaEntry& b) { return a.word < b.word; });
  return entries;
}

inline recogParam paramFor(const std::string& language) {
  recogParam param;
  param.language = language;
  return param;
}

}  // namespace textfixtures
