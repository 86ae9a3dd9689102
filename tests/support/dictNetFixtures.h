#pragma once
// Dictionary and net fixtures for the tests, the fuzz seeds and the benchmarks: small files
// written from their parts, and generators of large ones. Written byte by byte here, apart from
// the readers and writers under test.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dict.h"

namespace testsupport {

struct pamLine {
  std::string word;
  std::vector<std::string> models;
};

// "word TAB model model ..." per line, LF line ends.
std::string pamText(const std::vector<pamLine>& lines);
// English wpa text: "word TAB pa#pa..." per line, LF line ends.
std::string wpaText(const std::vector<wpaEntry>& entries);
// Chinese wpa line: word, the 1-based pinyin-table rows joined by ',', an unused field, the
// tones joined by ',', an unused field.
std::string chineseWpaLine(const std::string& word, const std::vector<int>& rows,
                           const std::vector<std::string>& tones);
// Rows joined by TAB, LF line ends.
std::string pinyinTableText(const std::vector<std::vector<std::string>>& rows);
// wpab: entry count, then per entry the word and its pronunciations, each length-prefixed.
std::string wpabBytes(const std::vector<wpaEntry>& entries);

using linkList = std::vector<std::pair<int, int>>;  // (source, target) in link order

// Net text lines: version, counts, "I=i\tW=value" per node value, "J=j\tS=s\tE=e" per link.
std::vector<std::string> netLines(const std::vector<std::string>& nodeValues, const linkList& links);
// The same lines, each ended by LF, as a net file.
std::string netText(const std::vector<std::string>& nodeValues, const linkList& links);
// netb: N, L, the indexes of nodes 2..N-1, the links in the order given.
std::string netbBytes(int nodeNum, const std::vector<int>& sylIndexOfNode2On, const linkList& links);

// count English-like words in ascending byte order, unique, each with one to three
// pronunciations of phones joined by '_'.
std::vector<wpaEntry> generateEnglishWpa(int count, uint32_t seed);
// count pam lines over the given model names, words "s00000"..., in byte order.
std::vector<pamLine> generatePam(const std::vector<std::string>& modelNames, int count, uint32_t seed);
// The pronunciation dictionary words that generated nets refer to, sorted: "fillerC",
// "fillerV", "sil", then count words "w000000"....
std::vector<std::string> generatedNetWords(int count);

enum class netShape {
  tree,        // start -> roots -> a tree of word nodes -> end, with forward jump links
  fillerLoop,  // the same between null junctions 2 and 3 that carry filler loops
};

struct netDescription {
  netShape shape = netShape::tree;
  int nodeNum = 1000;
  int linkNum = 5000;        // at least the links of the tree itself
  int wordNum = 500;         // dictionary words the nodes name (by lookup)
  int rootNum = 20;          // children of the start node, or of junction 2
  uint32_t seed = 1;
};

struct generatedNet {
  std::vector<std::string> nodeValues;  // "word@-1@" or "!NULL@-1@"
  linkList links;
};

generatedNet generateNet(const netDescription& description);

}  // namespace testsupport
