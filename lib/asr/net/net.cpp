/*
 * Builds the word net from a list of lines: the second line gives N nodes and L links, the next N
 * lines are nodes with W=, and the L after them are links with S= and E=. Text files are split
 * into lines by netTextParse, and both text and the netVs vector end in parseLines, which resets
 * the net, parses nodes then links, and calls successorsFill and pronDictLink in that order. Node
 * words resolve to pronunciation entries either through a given index or by dictionary search.
 * netRead also refuses a net whose single end node holds a word.
 */
#include "net.h"

#include <algorithm>
#include <cstring>

#include "fatalError.h"
#include "fileUtil.h"
#include "lineScanner.h"
#include "netCommon.h"

namespace {

// The same white space set as the macro reader: space and tab through carriage return.
bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Caps quoted text in messages at 999 bytes.
int viewLength(std::string_view text) { return static_cast<int>(std::min<size_t>(text.size(), 999)); }

// "N=<int>", white space, "L=<int>", optional trailing white space.
bool parseCountLine(std::string_view line, int& nodeNum, int& linkNum) {
  // "N=3 L=2" and "N=3\tL=2 " give 3 and 2; "N=3L=2" is refused, since no white space ends the N
  // value before "L=".
  if (!line.starts_with("N=")) return false;
  size_t gap = 2;
  while (gap < line.size() && !isWhiteSpace(line[gap])) ++gap;
  if (!parseWholeInt(line.substr(2, gap - 2), nodeNum)) return false;
  size_t second = gap;
  while (second < line.size() && isWhiteSpace(line[second])) ++second;
  if (second == gap || !line.substr(second).starts_with("L=")) return false;
  size_t end = second + 2;
  while (end < line.size() && !isWhiteSpace(line[end])) ++end;
  for (size_t i = end; i < line.size(); ++i) {
    if (!isWhiteSpace(line[i])) return false;
  }
  return parseWholeInt(line.substr(second + 2, end - second - 2), linkNum);
}

// The integer right after the first key of the line, ending at white space or the line end.
bool keyedInt(std::string_view line, std::string_view key, int& value) {
  // The key is looked for anywhere in the line and only its first occurrence is used.
  size_t begin = line.find(key);
  if (begin == std::string_view::npos) return false;
  begin += key.size();
  size_t end = begin;
  while (end < line.size() && !isWhiteSpace(line[end])) ++end;
  return parseWholeInt(line.substr(begin, end - begin), value);
}

std::string_view trimmedValue(std::string_view value) {
  size_t end = value.size();
  // Only trailing tabs, newlines, carriage returns and spaces are dropped; leading white space
  // stays.
  while (end > 0 && (value[end - 1] == '\t' || value[end - 1] == '\n' || value[end - 1] == '\r' ||
                     value[end - 1] == ' ')) {
    --end;
  }
  return value.substr(0, end);
}

}  // namespace

void netClass::netVsRead(const std::vector<std::string>& netVs, dictClass& dict) { netVsParse(netVs, dict); }

void netClass::netVsParse(const std::vector<std::string>& netVs, dictClass& dict) {
  // The views point into netVs, which outlives the parse.
  std::vector<std::string_view> lines(netVs.begin(), netVs.end());
  parseLines(lines, dict);
}

// The end node check runs only for nets read from files, not for netVs.
void netClass::netRead(const char* path, dictClass& dict) { netFileRead(path, dict); refuseWordEndNode(path, dict); }

void netClass::netFileRead(const char* path, dictClass& dict) {
  const char* extension = fileExtension(path);
  // The extension is matched in exactly two spellings each, so "Net" is refused.
  if (strcmp(extension, "netb") == 0 || strcmp(extension, "NETB") == 0) {
    netbRead(path, dict);
  } else if (strcmp(extension, "net") == 0 || strcmp(extension, "NET") == 0) {
    netTextParse(fileReadAll(path, "r"), dict);
  } else {
    fatalErrorf("Error in reading %s: The only allowed extension are \"net\" and \"netb\".  (line %d of file %s)\n",
                path, __LINE__, NET_SOURCE);
  }
}

void netClass::netTextParse(std::string_view bytes, dictClass& dict) {
  std::vector<std::string_view> lines;
  // One slot per newline plus one, so the vector does not grow while lines are added.
  lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  forEachLine(bytes, [&](std::string_view line) {
    // As the line reader of the utilities: a line ends at a zero byte, empty lines are dropped.
    line = line.substr(0, line.find('\0'));
    if (!line.empty()) lines.push_back(line);
  });
  parseLines(lines, dict);
}

void netClass::parseLines(const std::vector<std::string_view>& lines, dictClass& dict) {
  if (lines.empty()) fatalErrorf("Error: netVs.size()==0! (line %d of file %s)", __LINE__, NET_SOURCE);
  if (dict.m_pronDict.empty()) {
    fatalErrorf("Error: myDict.m_pronDict.size()==0! (line %d of file %s)", __LINE__, NET_SOURCE);
  }
  m_node.clear();
  m_nodeNum = 0;
  m_linkNum = 0;
  // The first line is never examined; the count line is the second.
  if (lines.size() < 2) {
    fatalErrorf("Error: netVs has no count line N=<int> L=<int>! (line %d of file %s)", __LINE__, NET_SOURCE);
  }
  int nodeNum = 0;
  int linkNum = 0;
  if (!parseCountLine(lines[1], nodeNum, linkNum)) {
    fatalErrorf("Error: The count line \"%.*s\" (netVs[1]) is not N=<int> L=<int>! (line %d of file %s)",
                viewLength(lines[1]), lines[1].data(), __LINE__, NET_SOURCE);
  }
  if (nodeNum < 0 || linkNum < 0) {
    fatalErrorf("Error: Negative count N=%d, L=%d in netVs[1]! (line %d of file %s)", nodeNum, linkNum, __LINE__,
                NET_SOURCE);
  }
  // Summed in long long: N = L = INT_MAX would overflow an int.
  long long lineNum = 2LL + nodeNum + linkNum;
  if (static_cast<long long>(lines.size()) < lineNum) {
    fatalErrorf("Error: netVs has %zu lines, but N=%d and L=%d need %lld! (line %d of file %s)", lines.size(),
                nodeNum, linkNum, lineNum, __LINE__, NET_SOURCE);
  }
  m_nodeNum = nodeNum;
  m_linkNum = linkNum;
  m_node.resize(static_cast<size_t>(nodeNum));
  // Node i is on line i + 2, the links follow the nodes; the line index is passed on only for
  // messages.
  for (int i = 0; i < nodeNum; ++i) parseNodeLine(lines[static_cast<size_t>(i) + 2], i + 2, i, dict);
  for (int j = 0; j < linkNum; ++j) {
    parseLinkLine(lines[static_cast<size_t>(nodeNum) + 2 + static_cast<size_t>(j)], nodeNum + 2 + j, j);
  }
  successorsFill();
  pronDictLink(dict);
}

void netClass::parseNodeLine(std::string_view line, int lineIndex, int node, const dictClass& dict) {
  // The value starts after the first "W=": "W=a@12@txt" gives word "a", index 12 and text "txt",
  // "W=a@12" gives no text.
  size_t valueBegin = line.find("W=");
  if (valueBegin == std::string_view::npos) {
    fatalErrorf("Error: No \"W=\" in netVs[%d] = \"%.*s\" (nodeIndex=%d)! (line %d of file %s)", lineIndex,
                viewLength(line), line.data(), node, __LINE__, NET_SOURCE);
  }
  std::string_view value = trimmedValue(line.substr(valueBegin + 2));
  netNode& n = m_node[static_cast<size_t>(node)];
  size_t firstAt = value.find('@');
  n.word.assign(value.substr(0, firstAt));
  // Null words take no index, no text and no lookup.
  if (isNullWord(n.word)) return;
  if (firstAt != std::string_view::npos) {
    size_t secondAt = value.find('@', firstAt + 1);
    std::string_view index = value.substr(firstAt + 1, secondAt == std::string_view::npos
                                                           ? std::string_view::npos
                                                           : secondAt - firstAt - 1);
    if (!parseWholeInt(index, n.sylIndex)) {
      fatalErrorf("Error: The index \"%.*s\" of node %d (\"%s\") is not an integer! (line %d of file %s)",
                  viewLength(index), index.data(), node, n.word.c_str(), __LINE__, NET_SOURCE);
    }
    // The text is kept whole: a Big5 second byte can be '@'.
    if (secondAt != std::string_view::npos) n.text.assign(value.substr(secondAt + 1));
  }
  // The lookup runs only while sylIndex is still -1; a given index is checked only for range, by
  // pronDictLink.
  if (n.sylIndex != -1) return;  // a given index is used without comparing the words
  n.sylIndex = dict.pronDictSearch(n.word);
  if (n.sylIndex == -1) {
    fatalErrorf("Error: \"%s\" (nodeIndex=%d) not found in the pronunciation dictionary. (line %d of file %s)\n",
                n.word.c_str(), node, __LINE__, NET_SOURCE);
  }
}

void netClass::parseLinkLine(std::string_view line, int lineIndex, int link) {
  int source = 0;
  int target = 0;
  if (!keyedInt(line, "S=", source) || !keyedInt(line, "E=", target)) {
    fatalErrorf("Error: No integer S= and E= in netVs[%d] = \"%.*s\" (linkIndex=%d)! (line %d of file %s)",
                lineIndex, viewLength(line), line.data(), link, __LINE__, NET_SOURCE);
  }
  // Both ends must name an existing node; only the source gets the link, and repeated links are
  // kept.
  if (source < 0 || source >= m_nodeNum || target < 0 || target >= m_nodeNum) {
    fatalErrorf("Error: Link %d (S=%d, E=%d) leaves the node range [0, %d]! (line %d of file %s)", link, source,
                target, m_nodeNum - 1, __LINE__, NET_SOURCE);
  }
  m_node[static_cast<size_t>(source)].outLinks.push_back(target);
}

void netClass::pronDictLink(dictClass& dict) const {
  // The net is left unchanged, but the dictionary entries of its words are.
  int entryNum = static_cast<int>(dict.m_pronDict.size());
  for (const netNode& node : m_node) {
    if (isNullWord(node.word)) continue;
    // Null words are skipped, so every other node must name an entry in [0, entryNum - 1].
    if (node.sylIndex < 0 || node.sylIndex >= entryNum) {
      fatalErrorf("Error: sylIndex (%d) out of the range of [0, %d]! (line %d of file %s)\n", node.sylIndex,
                  entryNum, __LINE__, NET_SOURCE);
    }
    // The search scores every phone with a model: a missing one falls back to the first.
    for (int& model : dict.m_pronDict[static_cast<size_t>(node.sylIndex)].modelIndex) {
      // Only entries used by a node of this net are touched; entries the net never names keep
      // their negative indices.
      if (model < 0) model = 0;
    }
  }
}

void netClass::nodePenaltySet(float penalty) {
  for (netNode& node : m_node) {
    bool filler = node.word == "filler" || node.word == "fillerC" || node.word == "fillerV";
    // Every other node's penalty is reset to 0, so each call replaces the last one.
    node.penalty = filler ? penalty : 0;
  }
}

int netClass::maxSuccessorNum() const {
  size_t most = 0;
  // Bounded by both the vector and m_nodeNum, so a negative m_nodeNum gives 0.
  size_t count = std::min(m_node.size(), static_cast<size_t>(std::max(m_nodeNum, 0)));
  for (size_t i = 0; i < count; ++i) most = std::max(most, m_node[i].successors.size());
  return static_cast<int>(most);
}

void netClass::refuseWordEndNode(const char* path, const dictClass& dict) const {
  int end = -1;
  int endNum = 0;
  for (size_t n = 0; n < m_node.size(); ++n) {
    // An end node is one with no outgoing link.
    if (m_node[n].outLinks.empty()) {
      end = static_cast<int>(n);
      ++endNum;
    }
  }
  // Several ends are the search's to refuse.
  if (endNum != 1) return;
  const netNode& node = m_node[static_cast<size_t>(end)];
  // A negative sylIndex is taken as no word, and such an end is allowed.
  if (node.sylIndex < 0) return;
  // The search scores every entry into the end node as dead, so a word there is never aligned.
  const std::string& word = node.word.empty() ? dict.m_pronDict[static_cast<size_t>(node.sylIndex)].word : node.word;
  fatalErrorf("Error in reading %s: The end node %d (\"%s\") is a word, but a net must end in a null node such as "
              "!NULL (line %d of file %s)\n",
              path, end, word.c_str(), __LINE__, NET_SOURCE);
}
