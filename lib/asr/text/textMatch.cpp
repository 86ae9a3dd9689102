// From the best path of the search back to the recognisable texts.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "fatalError.h"
#include "fileUtil.h"
#include "recogParam.h"
#include "sausageColumns.h"
#include "stringUtil.h"
#include "sylPath.h"
#include "text.h"
#include "viterbi.h"

namespace {

const char* const kSource = "lib\\text";

// One m_sylVs line as the comparisons see it.
struct sylLineKey {
  std::string item;  // "-" + canonical path + "-"
  int textIndex;
};

// Split once per call; a line whose text index names no text is refused before any comparison,
// since the caller picks the text by that index.
std::vector<sylLineKey> sylLineKeys(const std::vector<std::string>& sylVs, int textNum) {
  // One key per line, in line order, so a key's position is the m_sylVs index that the searches
  // report.
  std::vector<sylLineKey> keys(sylVs.size());
  std::string canonical;
  for (size_t i = 0; i < sylVs.size(); ++i) {
    const std::string& line = sylVs[i];
    size_t tab = line.find('\t');
    // No TAB, or a number too large for long, leaves -1, which is fatal. Text after the TAB that
    // has no leading digits reads as 0, so "ba\tx" names text 0, and "ba\t3" with two texts is
    // fatal.
    long index = -1;
    if (tab != std::string::npos) {
      errno = 0;
      index = strtol(line.c_str() + tab + 1, nullptr, 10);  // leading digits, as atoi reads them
      if (errno == ERANGE) index = -1;
    }
    if (index < 0 || index >= textNum) {
      fatalErrorf("Error: Line %d of m_sylVs (\"%s\") has no text index in [0, %d]! (line %d of file %s)",
                  static_cast<int>(i), line.c_str(), textNum - 1, __LINE__, kSource);
    }
    canonicalSylPath(sylLinePath(line), canonical);
    keys[i].item.reserve(canonical.size() + 2);
    // The frame dashes let a pattern match whole items only: "-ba-" is found in "-ba-ma-" but not
    // in "-bao-ma-".
    keys[i].item.assign("-").append(canonical).append("-");
    keys[i].textIndex = static_cast<int>(index);
  }
  return keys;
}

// Appends to both vectors without clearing them. An unknown mode is fatal at the first key, and
// not at all when there are no keys.
void searchKeys(const std::vector<sylLineKey>& keys, const std::string& pattern, int mode,
                std::vector<int>& textIndices, std::vector<int>& sylIndices) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& item = keys[i].item;
    bool match = false;
    switch (mode) {
      case 0:
        match = item == pattern;
        break;
      case 1:
        match = item.starts_with(pattern);
        break;
      case 2:
        match = item.find(pattern) != std::string::npos;
        break;
      default:
        fatalError("Unknown mode in searchSylVs()!");
    }
    if (match) {
      textIndices.push_back(keys[i].textIndex);
      sylIndices.push_back(static_cast<int>(i));
    }
  }
}

// The candidate must be one the search could have made.
void checkCandidate(const viterbiCandidate& candidate, const dictClass& dictionary) {
  // The accepted length is 1 to MAX_SYL_NUM - 1. Each sylIndex must name an entry of m_pronDict,
  // which recognisedPath indexes without further checks.
  if (candidate.sylNum == 0) fatalError("The best syllable path has zero length!");
  if (candidate.sylNum < 0 || candidate.sylNum > MAX_SYL_NUM - 1) {
    fatalErrorf("Error: sylNum=%d of the best path is out of the range of [0, %d]! (line %d of file %s)",
                candidate.sylNum, MAX_SYL_NUM - 1, __LINE__, kSource);
  }
  int entryNum = static_cast<int>(dictionary.m_pronDict.size());
  for (int k = 0; k < candidate.sylNum; ++k) {
    if (candidate.sylIndex[k] < 0 || candidate.sylIndex[k] >= entryNum) {
      fatalErrorf("Error: sylIndex[%d]=%d of the best path is out of the range of [0, %d]! (line %d of file %s)", k,
                  candidate.sylIndex[k], entryNum - 1, __LINE__, kSource);
    }
  }
}

// The syllables joined by "-", each followed by one. Keyword mode keeps every syllable, so
// that the match position counts the nodes of the result; otherwise an outer sil drops out,
// and in a sausage net (but for Japanese) every sp and sil.
std::string recognisedPath(const viterbiCandidate& candidate, const dictClass& dictionary, const recogParam& param) {
  // Example: the words sil, ni, sp, hao, sil give "ni-hao-" in a Chinese sausage net, "ni-sp-hao-"
  // in a tree net with mode 1 or 2, and all five words in keyword mode. A sil inside the path
  // stays unless dropSpSil is set.
  bool keepAll = param.netType != 1 && param.comparisonMode == 3;
  bool dropSpSil = param.language != "japanese" && param.netType == 1;
  std::string path;
  for (int k = 0; k < candidate.sylNum; ++k) {
    const std::string& word = dictionary.m_pronDict[static_cast<size_t>(candidate.sylIndex[k])].word;
    if (!keepAll) {
      if ((k == 0 || k == candidate.sylNum - 1) && word == "sil") continue;
      if (dropSpSil && (word == "sp" || word == "sil")) continue;
    }
    path += word;
    path += '-';
  }
  return path;
}

void keywordSearch(const std::vector<sylLineKey>& keys, const std::string& path, std::vector<int>& textIndices,
                   std::vector<int>& sylIndices, int& matchStart, int& matchLen) {
  for (size_t i = 0; i < keys.size(); ++i) {
    size_t at = path.find(keys[i].item);
    if (at == std::string::npos) continue;
    textIndices.push_back(keys[i].textIndex);
    sylIndices.push_back(static_cast<int>(i));
    // Only the first match sets the position, since pinyin2text resets both values to -1. Example:
    // in "-sil-ni-hao-" the item "-ni-hao-" is found at 4; the two dashes up to and including that
    // byte give matchStart 1, and the three dashes of the item give matchLen 2.
    if (matchStart < 0 && matchLen < 0) {
      matchStart = static_cast<int>(std::count(path.begin(), path.begin() + static_cast<long>(at) + 1, '-')) - 1;
      matchLen = static_cast<int>(std::count(keys[i].item.begin(), keys[i].item.end(), '-')) - 1;
    }
  }
}

void printFramed(const char* name, const std::string& value, int line) {
  printf("%s=%s (line=%d, file=%s)\n", name, value.c_str(), line, kSource);
}

// Whether the items, from column offset on, are pronunciations of the columns in turn.
bool itemsFitColumns(const std::vector<std::string>& items, const std::vector<sausageColumn>& columns,
                     size_t offset) {
  // An empty item list fits at any offset up to the column count. binary_search needs each
  // column's pronunciations to be sorted.
  if (offset > columns.size() || items.size() > columns.size() - offset) return false;
  for (size_t k = 0; k < items.size(); ++k) {
    const std::vector<std::string_view>& pronunciations = columns[offset + k].pronunciations;
    if (!std::binary_search(pronunciations.begin(), pronunciations.end(), std::string_view(items[k]))) return false;
  }
  return true;
}

// The texts a path through a sausage net of several texts stands for, compared column by
// column as the tree net compares whole paths: mode 1 takes the texts the path spells out, else
// those it begins; mode 2 those it occurs in.
std::vector<int> sausageTextsOfPath(const std::string& path, const std::vector<std::string>& texts,
                                    const std::vector<wpaEntry>& entries, const recogParam& param) {
  std::vector<std::string> items;
  // The path's syllables, with the empty pieces from doubled or trailing dashes dropped.
  strSplit(path, '-', items, 0);
  strVecRemoveEmpty(items);
  std::vector<sausageColumns> sausages;
  sausages.reserve(texts.size());
  for (const std::string& text : texts) sausages.push_back(textSausageColumns(text, param.language, entries, false));
  std::vector<int> found;
  auto collect = [&](auto fits) {
    for (size_t t = 0; t < sausages.size(); ++t) {
      if (fits(sausages[t].columns)) found.push_back(static_cast<int>(t));
    }
  };
  // Mode 1 first wants the whole text: items [ni, hao] take the two-column texts whose columns
  // hold them, and only when none fits are longer texts that begin with them taken. Other modes
  // try every offset, the end included, so an empty path fits every text.
  if (param.comparisonMode == 1) {
    collect([&](const auto& columns) { return items.size() == columns.size() && itemsFitColumns(items, columns, 0); });
    if (found.empty()) collect([&](const auto& columns) { return itemsFitColumns(items, columns, 0); });
  } else {
    collect([&](const auto& columns) {
      for (size_t offset = 0; offset <= columns.size(); ++offset) {
        if (itemsFitColumns(items, columns, offset)) return true;
      }
      return false;
    });
  }
  return found;
}

}  // namespace

void textClass::sausageComparisonModeCheck(const recogParam& param, size_t textNum) {
  if (param.comparisonMode == 1 || param.comparisonMode == 2) return;
  fatalErrorf("Error: comparisonMode = %d does not apply to netType = 1 with %d texts: a sausage net has no filler "
              "loops and no path list; use comparisonMode 1 or 2 (line %d in %s)",
              param.comparisonMode, static_cast<int>(textNum), __LINE__, kSource);
}

void textClass::searchSylVs(const std::string& pattern, int mode, std::vector<int>& textIndices,
                            std::vector<int>& sylIndices) {
  // The keys are rebuilt, and their text indexes checked, on every call.
  searchKeys(sylLineKeys(m_sylVs, static_cast<int>(m_txtVs.size())), pattern, mode, textIndices, sylIndices);
}

std::string textClass::pinyin2text(int bestIndex, const viterbiCandidate* const* candidates,
                                   const dictClass& dictionary, std::vector<int>& textIndices,
                                   std::vector<int>& sylIndices, const recogParam& param) {
  // Both are reset on every call, so only keyword mode can leave values other than -1.
  m_matchStart = -1;
  m_matchLen = -1;
  // bestIndex is used as given: the candidate behind it is checked, but not the index itself.
  const viterbiCandidate& candidate = *candidates[bestIndex];
  checkCandidate(candidate, dictionary);
  std::string path = recognisedPath(candidate, dictionary, param);
  if (param.netType == 1) {
    // A sausage match compares items rather than framed lines, so the trailing dash goes. No
    // m_sylVs line stands behind the match, hence the single -1, and with only one text no
    // comparison is made.
    if (!path.empty()) path.pop_back();
    sylIndices.assign(1, -1);
    if (m_txtVs.size() < 2) {
      textIndices.assign(1, 0);
      return path;
    }
    sausageComparisonModeCheck(param, m_txtVs.size());
    // The normalised texts are compared because text2sausageNet builds the net from them.
    textIndices = sausageTextsOfPath(path, m_txtVsNormalized, dictionary.m_wpa, param);
    if (textIndices.empty()) {
      printFramed("sylPath", path, __LINE__);
      printFramed("recogParamP->comparisonMode", std::to_string(param.comparisonMode), __LINE__);
      fatalErrorf("Error in textClass::pinyin2text(): The path is none of the %d texts of the sausage net (line %d of "
                  "file %s)",
                  static_cast<int>(m_txtVs.size()), __LINE__, kSource);
    }
    return path;
  }
  int mode = param.comparisonMode;
  if (mode < 1 || mode > 3) fatalErrorf("Unknown comparisonMode = %d", mode);
  std::vector<sylLineKey> keys = sylLineKeys(m_sylVs, static_cast<int>(m_txtVs.size()));
  // The leading dash frames the path like the keys: "ni-hao-" becomes "-ni-hao-".
  path.insert(0, "-");
  bool assess = param.function == "assess";
  if (mode == 1) {
    // When assessing with padded soft sils, "-ni-sil-hao-" becomes "-ni-hao-" before any
    // comparison.
    if (assess && param.usePaddedSoftSil == 1) strReplaceAll(path, "-sil-", "-");
    // An exact match comes first, then lines that begin with the path; lines that merely contain
    // it count only when assessing with a syllable file and start-anywhere links. Each later step
    // runs only on an empty result, so sylIndices stay ascending without repeats.
    searchKeys(keys, path, 0, textIndices, sylIndices);
    if (textIndices.empty()) searchKeys(keys, path, 1, textIndices, sylIndices);
    if (textIndices.empty() && assess && !param.sylFile.empty() && param.addLink4startAnywhere == 1) {
      searchKeys(keys, path, 2, textIndices, sylIndices);
    }
  } else if (mode == 2) {
    searchKeys(keys, path, 2, textIndices, sylIndices);
  } else {
    keywordSearch(keys, path, textIndices, sylIndices, m_matchStart, m_matchLen);
  }
  if (sylIndices.empty()) {
    printf("Error in textClass::pinyin2text(): Cannot find sylPath within m_sylVs (shown next) at line %d of file "
           "%s!\n",
           __LINE__, kSource);
    printFramed("sylPath", path, __LINE__);
    printFramed("recogParamP->comparisonMode", std::to_string(param.comparisonMode), __LINE__);
    printFramed("recogParamP->netType", std::to_string(param.netType), __LINE__);
    strVecPrint(m_sylVs, "m_sylVs", "");
    fatalErrorf("Error in textClass::pinyin2text(): Cannot find sylPath within m_sylVs (line %d of file %s)", __LINE__,
                kSource);
  }
  // Several lines of one text may match; the caller gets each text once, in ascending order.
  std::sort(textIndices.begin(), textIndices.end());
  textIndices.erase(std::unique(textIndices.begin(), textIndices.end()), textIndices.end());
  // A path of sil alone is "-": nothing is left between the frame bytes.
  return path.size() < 2 ? std::string() : path.substr(1, path.size() - 2);
}
