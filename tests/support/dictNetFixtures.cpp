/*
 * Writes dictionary and net fixtures in their text and binary layouts from plain parts, and
 * generates large random ones. The text writers join fields with TAB, '#', ',' or ' ' and end
 * lines with LF. The binary writers emit little-endian 32-bit counts and length-prefixed strings.
 * The generators draw from an mt19937 seeded by the caller, so a seed always yields the same
 * output. Generated nets name words "w" plus six digits below wordNum, which generatedNetWords
 * must cover.
 */
#include "dictNetFixtures.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "byteOrder.h"

namespace testsupport {

namespace {

// The separator goes only between parts: an empty vector gives "", and one part gives that part
// alone.
std::string joined(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

// The length is cut to 32 bits and no terminator follows, so a reader must rely on the prefix to
// find the next field.
void appendLengthPrefixed(std::string& out, std::string_view text) {
  appendLe32(out, static_cast<uint32_t>(text.size()));
  out += text;
}

const char* const kPhones[] = {"aa", "ae", "ah", "ao", "aw", "ay", "b",  "ch", "d",  "dh", "eh", "er", "ey",
                               "f",  "g",  "hh", "ih", "iy", "jh", "k",  "l",  "m",  "n",  "ng", "ow", "oy",
                               "p",  "r",  "s",  "sh", "t",  "th", "uh", "uw", "v",  "w",  "y",  "z",  "zh"};
// Computed at compile time from the table, so adding a phone needs no other change.
constexpr uint32_t kPhoneNum = sizeof kPhones / sizeof kPhones[0];

// Zero-pads to digits, for example ("w", 42, 6) gives "w000042"; a number with more digits keeps
// them all, and the 32-byte buffer truncates anything longer.
std::string numbered(const char* prefix, int number, int digits) {
  char text[32];
  snprintf(text, sizeof text, "%s%0*d", prefix, digits, number);
  return text;
}

}  // namespace

std::string pamText(const std::vector<pamLine>& lines) {
  std::string text;
  for (const pamLine& line : lines) text += line.word + "\t" + joined(line.models, ' ') + "\n";
  return text;
}

std::string wpaText(const std::vector<wpaEntry>& entries) {
  std::string text;
  for (const wpaEntry& entry : entries) text += entry.word + "\t" + joined(entry.pa.strings(), '#') + "\n";
  return text;
}

std::string chineseWpaLine(const std::string& word, const std::vector<int>& rows,
                           const std::vector<std::string>& tones) {
  std::vector<std::string> rowTexts;
  for (int row : rows) rowTexts.push_back(std::to_string(row));
  // No line end is added. For example, word "ni", rows {3} and tones {"3"} give
  // "ni\t3\tunused\t3\tunused".
  return word + "\t" + joined(rowTexts, ',') + "\tunused\t" + joined(tones, ',') + "\tunused";
}

std::string pinyinTableText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) text += joined(row, '\t') + "\n";
  return text;
}

// Layout: entry count, then per entry the length-prefixed word, the pronunciation count, and each
// length-prefixed pronunciation.
std::string wpabBytes(const std::vector<wpaEntry>& entries) {
  std::string bytes;
  appendLe32(bytes, static_cast<uint32_t>(entries.size()));
  for (const wpaEntry& entry : entries) {
    appendLengthPrefixed(bytes, entry.word);
    appendLe32(bytes, static_cast<uint32_t>(entry.pa.size()));
    for (std::string_view pa : entry.pa) appendLengthPrefixed(bytes, pa);
  }
  return bytes;
}

std::vector<std::string> netLines(const std::vector<std::string>& nodeValues, const linkList& links) {
  std::vector<std::string> lines = {"VERSION=1.0",
                                    "N=" + std::to_string(nodeValues.size()) + "\tL=" + std::to_string(links.size())};
  for (size_t i = 0; i < nodeValues.size(); ++i) lines.push_back("I=" + std::to_string(i) + "\tW=" + nodeValues[i]);
  for (size_t j = 0; j < links.size(); ++j) {
    lines.push_back("J=" + std::to_string(j) + "\tS=" + std::to_string(links[j].first) +
                    "\tE=" + std::to_string(links[j].second));
  }
  return lines;
}

std::string netText(const std::vector<std::string>& nodeValues, const linkList& links) {
  std::string text;
  for (const std::string& line : netLines(nodeValues, links)) text += line + "\n";
  return text;
}

// Only nodes from index 2 on carry a syllable index, so nodes 0 and 1 have none in the bytes.
std::string netbBytes(int nodeNum, const std::vector<int>& sylIndexOfNode2On, const linkList& links) {
  std::string bytes;
  appendLe32(bytes, static_cast<uint32_t>(nodeNum));
  appendLe32(bytes, static_cast<uint32_t>(links.size()));
  for (int sylIndex : sylIndexOfNode2On) appendLe32(bytes, static_cast<uint32_t>(sylIndex));
  for (const auto& [source, target] : links) {
    appendLe32(bytes, static_cast<uint32_t>(source));
    appendLe32(bytes, static_cast<uint32_t>(target));
  }
  return bytes;
}

std::vector<wpaEntry> generateEnglishWpa(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> words;
  // Letters with an apostrophe now and then, as in a pronouncing dictionary.
  const std::string letters = "abcdefghijklmnopqrstuvwxyz'";
  // Each batch tops the list up to count + count/8 + 8 words, so that after sort and unique
  // usually at least count remain; otherwise the loop makes another batch. For example, count 100
  // generates up to 120 words.
  while (static_cast<int>(words.size()) < count) {
    for (int i = static_cast<int>(words.size()); i < count + count / 8 + 8; ++i) {
      size_t length = 2 + random() % 11;
      std::string word;
      // Length runs from 2 to 12, and the first letter is drawn from the 26 letters only, so no
      // word starts with an apostrophe.
      for (size_t k = 0; k < length; ++k) word += letters[random() % (k == 0 ? 26 : letters.size())];
      words.push_back(std::move(word));
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
  }
  words.resize(static_cast<size_t>(count));
  std::vector<wpaEntry> entries(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    entries[i].word = std::move(words[i]);
    // One pronunciation, plus one more when a draw is divisible by 7 and another when one is
    // divisible by 31: 1 to 3 in all.
    int paNum = 1 + static_cast<int>(random() % 7 == 0) + static_cast<int>(random() % 31 == 0);
    for (int p = 0; p < paNum; ++p) {
      std::string pa;
      size_t phoneNum = 2 + random() % 7;
      for (size_t k = 0; k < phoneNum; ++k) pa += std::string(k ? "_" : "") + kPhones[random() % kPhoneNum];
      entries[i].pa.push_back(std::move(pa));
    }
  }
  return entries;
}

// modelNames must not be empty, since it is the modulus. Words are zero-padded to five digits, so
// they stay in byte order up to 99999.
std::vector<pamLine> generatePam(const std::vector<std::string>& modelNames, int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<pamLine> lines(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    pamLine& line = lines[static_cast<size_t>(i)];
    line.word = numbered("s", i, 5);
    size_t modelNum = 2 + random() % 3;
    for (size_t k = 0; k < modelNum; ++k) line.models.push_back(modelNames[random() % modelNames.size()]);
  }
  return lines;
}

// The fillers come first because they sort before every "w" word in byte order.
std::vector<std::string> generatedNetWords(int count) {
  std::vector<std::string> words = {"fillerC", "fillerV", "sil"};
  for (int i = 0; i < count; ++i) words.push_back(numbered("w", i, 6));
  return words;
}

// Nodes 0 and 1 are the null start and end. fillerLoop adds null junctions 2 and 3, linked 0→2 and
// 3→1, and the tree hangs between them. A word node's value is chosen by k*7919 mod wordNum; with
// wordNum 500, k=1 gives "w000419@-1@".
generatedNet generateNet(const netDescription& d) {
  std::mt19937 random(d.seed);
  generatedNet net;
  const std::string null = "!NULL@-1@";
  bool loops = d.shape == netShape::fillerLoop;
  net.nodeValues = {null, null};
  if (loops) net.nodeValues.insert(net.nodeValues.end(), {null, null});
  const int entry = loops ? 2 : 0;
  const int exit = loops ? 3 : 1;
  if (loops) net.links = {{0, 2}, {3, 1}};
  const int fillerNum = loops ? 6 : 0;
  const int firstWord = static_cast<int>(net.nodeValues.size());
  // At least one word node is made even when nodeNum leaves no room for one, so nodeNum is a
  // target, not a bound.
  const int wordNodeNum = std::max(1, d.nodeNum - firstWord - fillerNum);
  std::vector<int> childNum(static_cast<size_t>(wordNodeNum), 0);
  for (int k = 0; k < wordNodeNum; ++k) {
    int node = firstWord + k;
    net.nodeValues.push_back(numbered("w", static_cast<int>((static_cast<long long>(k) * 7919) % d.wordNum), 6) + "@-1@");
    if (k < d.rootNum) {
      net.links.emplace_back(entry, node);
      continue;
    }
    // A parent among the recent nodes keeps the tree deep, as the syllables of texts are.
    int window = std::min(k, 64);
    // The parent is one of the up to 64 preceding word nodes; at k=10 the window is 10 and the
    // parent is 0..9.
    int parent = k - 1 - static_cast<int>(random() % static_cast<uint32_t>(window));
    net.links.emplace_back(firstWord + parent, node);
    ++childNum[static_cast<size_t>(parent)];
  }
  for (int k = 0; k < wordNodeNum; ++k) {
    // Each leaf links to the exit, so every path through the tree reaches the end node.
    if (childNum[static_cast<size_t>(k)] == 0) net.links.emplace_back(firstWord + k, exit);
  }
  if (loops) {
    // fillerC, fillerC, fillerV, fillerV, sil, sil: the first of each pair loops on junction 2,
    // the second on junction 3.
    for (const char* filler : {"fillerC", "fillerC", "fillerV", "fillerV", "sil", "sil"}) {
      int node = static_cast<int>(net.nodeValues.size());
      // Parity of the offset from the first filler node: offsets 0, 2 and 4 loop on junction 2,
      // and 1, 3 and 5 on junction 3.
      int junction = (node - firstWord - wordNodeNum) % 2 == 0 ? 2 : 3;
      net.nodeValues.push_back(std::string(filler) + "@-1@");
      net.links.emplace_back(junction, node);
      net.links.emplace_back(node, junction);
    }
  }
  // Forward jumps fill up the link count, node by node as the link options add them.
  long long extra = std::max(0LL, static_cast<long long>(d.linkNum) - static_cast<long long>(net.links.size()));
  for (int from = 0; from + 1 < wordNodeNum && extra > 0; ++from) {
    // share is the ceiling of extra over the remaining sources. With extra 10 and 5 word nodes,
    // sources 0..3 get 3, 3, 2 and 2, which makes 10.
    long long share = extra / (wordNodeNum - 1 - from) + (extra % (wordNodeNum - 1 - from) != 0);
    for (long long k = 0; k < share; ++k) {
      // Targets are always later word nodes, at most 4096 ahead, so jumps never form cycles; a
      // jump may repeat a link that already exists.
      int reach = std::min(wordNodeNum - from - 1, 4096);
      net.links.emplace_back(firstWord + from, firstWord + from + 1 + static_cast<int>(random() % static_cast<uint32_t>(reach)));
    }
    extra -= share;
  }
  return net;
}

}  // namespace testsupport
