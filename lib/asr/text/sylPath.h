#pragma once
// Syllable paths: items joined by "-"; an m_sylVs line is a path, a TAB and a text index.
#include <string>
#include <string_view>
#include <vector>

// The exhaustive listing of all texts together stays below both limits.
constexpr int MAX_SYL_PATH_NUM = 1000000;
constexpr int MAX_SYL_PATH_BYTES = 268435456;

// The path of an m_sylVs line: everything before its first TAB.
std::string_view sylLinePath(std::string_view line);

// The path's non-empty items joined by single "-": what the net offers for it and what the
// matching compares. Paths without empty items stay as they are.
void canonicalSylPath(std::string_view path, std::string& canonical);

// Calls use(item) for each non-empty item of a path, in order.
template <class Use>
void forEachSylItem(std::string_view path, Use&& use) {
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('-', begin);
    if (end == std::string_view::npos) end = path.size();
    if (end > begin) use(path.substr(begin, end - begin));
    begin = end + 1;
  }
}

// Running totals of an exhaustive listing, saturating at the largest value.
struct sylPathTally {
  unsigned long long paths = 0;
  unsigned long long bytes = 0;
};

// Adds the lines of one text: the product of its alternative counts, each line as long as the
// longest alternatives joined by "-" plus suffixBytes (the TAB and the index). False once the
// totals pass maxPaths or maxBytes; reaching them exactly passes.
bool sylPathTallyAdd(sylPathTally& tally, const std::vector<std::vector<std::string>>& alternatives,
                     size_t suffixBytes, unsigned long long maxPaths, unsigned long long maxBytes);
