/*
 * Works on syllable paths: it cuts an m_sylVs line at its TAB and rewrites a path without empty
 * items. It also keeps a saturating tally that bounds the size of an exhaustive listing before any
 * line is made. Per text, the tally adds the product of the alternative counts, times a worst-case
 * line length.
 */
#include "sylPath.h"

#include <algorithm>
#include <climits>

namespace {

// Clamps at ULLONG_MAX on overflow, so totals stick at the top instead of wrapping below a limit.
unsigned long long saturatedAdd(unsigned long long a, unsigned long long b) {
  unsigned long long sum;
  return __builtin_add_overflow(a, b, &sum) ? ULLONG_MAX : sum;
}

unsigned long long saturatedMul(unsigned long long a, unsigned long long b) {
  unsigned long long product;
  return __builtin_mul_overflow(a, b, &product) ? ULLONG_MAX : product;
}

}  // namespace

std::string_view sylLinePath(std::string_view line) { return line.substr(0, line.find('\t')); }

void canonicalSylPath(std::string_view path, std::string& canonical) {
  canonical.clear();
  // Empty items are skipped by forEachSylItem, so "a--b-" becomes "a-b".
  forEachSylItem(path, [&](std::string_view item) {
    if (!canonical.empty()) canonical += '-';
    canonical += item;
  });
}

bool sylPathTallyAdd(sylPathTally& tally, const std::vector<std::vector<std::string>>& alternatives,
                     size_t suffixBytes, unsigned long long maxPaths, unsigned long long maxBytes) {
  // No alternatives adds nothing, but the current totals are still checked.
  if (!alternatives.empty()) {
    unsigned long long paths = 1;
    // Starts with the suffix plus one '-' between each pair of columns; for {{a,bb},{ccc}} and
    // suffix 2, lineBytes is 2+1+2+3 = 8, paths 2, bytes grows by 16.
    unsigned long long lineBytes = saturatedAdd(suffixBytes, alternatives.size() - 1);
    for (const std::vector<std::string>& list : alternatives) {
      paths = saturatedMul(paths, list.size());
      size_t longest = 0;
      for (const std::string& item : list) longest = std::max(longest, item.size());
      lineBytes = saturatedAdd(lineBytes, longest);
    }
    tally.paths = saturatedAdd(tally.paths, paths);
    tally.bytes = saturatedAdd(tally.bytes, saturatedMul(paths, lineBytes));
  }
  return tally.paths <= maxPaths && tally.bytes <= maxBytes;
}
