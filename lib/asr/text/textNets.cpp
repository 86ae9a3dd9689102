// Tree nets from the syllable paths and sausage nets from the texts, as net text lines.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>

#include "fatalError.h"
#include "recogParam.h"
#include "sausageColumns.h"
#include "stringUtil.h"
#include "sylPath.h"
#include "text.h"

namespace {

const char* const kSource = "lib\\text";

[[noreturn]] void netOutOfMemory(const char* kind) {
  fatalErrorf("Error: Out of memory while generating the %s net. (line %d of file %s)", kind, __LINE__, kSource);
}

void appendInt(std::string& line, int value) {
  // Sixteen bytes hold any 32-bit int with its sign, which needs at most 11 characters.
  char digits[16];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // an int always fits
  line.append(digits, end);
}

// The prefix tree of the sorted paths: a path shares the nodes of the path before it as long
// as their items agree depth by depth.
void addTreeNodes(const std::vector<std::string>& sortedPaths, netDraft& net) {
  // Depth is at least 1, so parent[0] exists even when every path is empty.
  size_t depth = 1;
  std::vector<std::string_view> items;
  for (const std::string& path : sortedPaths) {
    size_t count = 0;
    forEachSylItem(path, [&](std::string_view) { ++count; });
    depth = std::max(depth, count);
  }
  std::vector<std::string_view> lastItem(depth);
  std::vector<int> parent(depth, -1);
  parent[0] = net.lead();
  // lastItem holds the items of the last path built at each depth, and parent holds the node under
  // which depth k hangs. Example: the sorted paths "ba-ma", "ba-mi", "bo" build ba and ma; mi then
  // hangs under the shared ba, and bo starts again from the lead.
  for (const std::string& path : sortedPaths) {
    items.clear();
    forEachSylItem(path, [&](std::string_view item) { items.push_back(item); });
    // At most one new link per item, plus the one to the trail.
    net.reserveLinks(static_cast<long long>(items.size()) + 1, "tree");
    bool sharing = true;
    for (size_t k = 0; k < items.size(); ++k) {
      if (sharing && items[k] == lastItem[k]) continue;
      sharing = false;
      int node = net.addNode(items[k]);
      net.addLink(parent[k], node);
      lastItem[k] = items[k];
      if (k + 1 < depth) parent[k + 1] = node;
      if (k + 1 == items.size()) {
        net.addLink(node, net.trail());
        // Clearing the deeper entries stops a later path from sharing items this path never had:
        // after "a-ma" and "ba", the path "ba-ma" would otherwise reuse the ma under a.
        std::fill(lastItem.begin() + static_cast<long>(items.size()), lastItem.end(), std::string_view());
      }
    }
  }
}

// fillerC, fillerV and sil each loop on junction 2 and on junction 3, which become null nodes.
void addFillerNodes(netDraft& net) {
  // Three words on two junctions make six nodes with two links each, which is the twelve reserved.
  net.renameNode(2, "!NULL");
  net.renameNode(3, "!NULL");
  net.reserveLinks(12, "tree");
  for (const char* word : {"fillerC", "fillerV", "sil"}) {
    for (int junction : {2, 3}) {
      int node = net.addNode(word);
      net.addLink(junction, node);
      net.addLink(node, junction);
    }
  }
}

// An optional sil between every two syllables of the single path, whose nodes follow each
// other from the first word node on.
void addSoftSils(const std::string& path, netDraft& net) {
  long long count = 0;
  forEachSylItem(path, [&](std::string_view) { ++count; });
  net.reserveLinks(2 * count, "tree");
  // The tree of a single path creates its nodes one after another from firstWordNode, and this
  // indexing relies on that. "ni-hao-ma" gets one sil between ni and hao and one between hao and
  // ma, each beside the direct link.
  int first = net.firstWordNode();
  for (int i = 1; i < count; ++i) {
    int sil = net.addNode("sil");
    net.addLink(first + i - 1, sil);
    net.addLink(sil, first + i);
  }
}

void linkAll(const std::vector<int>& from, const std::vector<int>& to, netDraft& net) {
  for (int target : to) {
    for (int source : from) net.addLink(source, target);
  }
}

// One text's columns from the leading junction (node 2) to the trailing one (node 3); the
// sausages of several texts share only these two nodes.
void addSausage(const sausageColumns& sausage, bool padded, netDraft& net) {
  // prev holds the nodes the next column links from, and prev2 the column before that. Padded,
  // each non-last column feeds a sil node, and the next column links both from that sil and,
  // through prev2, from the column itself, so the sil can be skipped. Unpadded, prev2 is kept but
  // never used.
  std::vector<int> prev{net.lead()}, prev2, column;
  const size_t columnNum = sausage.columns.size();
  for (size_t c = 0; c < columnNum; ++c) {
    const sausageColumn& words = sausage.columns[c];
    bool last = c + 1 == columnNum && !sausage.lastWordMissing;
    long long width = static_cast<long long>(words.pronunciations.size());
    long long fromPrev2 = padded && c > 0 ? static_cast<long long>(prev2.size()) : 0;
    // Each new node gets one link per node of prev and, when padded, one per node of prev2, plus
    // one toward the sil or the trail.
    net.reserveLinks(width * (static_cast<long long>(prev.size()) + fromPrev2 + 1), "sausage");
    column.clear();
    for (std::string_view pa : words.pronunciations) column.push_back(net.addNode(pa, words.word));
    linkAll(prev, column, net);
    if (fromPrev2 > 0) linkAll(prev2, column, net);
    if (last) {
      linkAll(column, {net.trail()}, net);
    } else if (padded) {
      int sil = net.addNode("sil");
      linkAll(column, {sil}, net);
      prev2 = column;
      prev = {sil};
    } else {
      prev2 = prev;
      prev = column;
    }
  }
  // When the last word is missing, the last column does not reach the trail itself; instead prev,
  // which holds its nodes or the sil after them when padded, links there.
  if (sausage.lastWordMissing && columnNum > 0) {
    net.reserveLinks(static_cast<long long>(prev.size()), "sausage");
    linkAll(prev, {net.trail()}, net);
  }
}

}  // namespace

void textClass::sylVs2treeNet(const recogParam& param, int addFillerLoops, int addSoftSil, int addSilNodes) {
  if (m_sylVs.empty()) fatalErrorf("Error: m_sylVs.size()=0 at line %d of file %s!", __LINE__, kSource);
  try {
    // Canonical paths: an empty item would give the path a route that the matching never finds.
    std::vector<std::string> paths(m_sylVs.size());
    for (size_t i = 0; i < m_sylVs.size(); ++i) canonicalSylPath(sylLinePath(m_sylVs[i]), paths[i]);
    // Sorting puts paths with shared prefixes next to each other, which addTreeNodes needs in
    // order to share nodes.
    std::sort(paths.begin(), paths.end());
    // The filler loops need their junctions whether or not sil nodes were asked for.
    netDraft net(addSilNodes != 0 || addFillerLoops != 0);
    addTreeNodes(paths, net);
    if (addFillerLoops != 0) addFillerNodes(net);
    // Soft sils apply only to a single path, whose nodes stay consecutive because the filler nodes
    // are appended after them.
    if (m_sylVs.size() == 1 && addSoftSil == 1) addSoftSils(paths[0], net);
    addLinkOptions(net, param);
    netVsCreate(net.nodes(), net.links());
  } catch (const std::bad_alloc&) {
    netOutOfMemory("tree");
  }
}

void textClass::sausageTextsCheck(const std::string& language) const {
  // Other languages pass without a check; the first text that keeps a word ends the check.
  if (language != "chinese" && language != "english") return;
  std::vector<std::string> words;
  for (const std::string& text : m_txtVsNormalized) {
    words.clear();
    text2words(text, language, words);
    if (!words.empty()) return;
  }
  std::string texts;
  strVecJoin(m_txtVs, "#", texts);
  // %.400s keeps the message short when there are many texts.
  fatalErrorf("Error: The texts \"%.400s\" are all empty after text normalization: the sausage net would hold no "
              "word (line %d of file %s)",
              texts.c_str(), __LINE__, kSource);
}

void textClass::text2sausageNet(const std::vector<wpaEntry>& entries, const recogParam& param) {
  if (m_txtVs.empty() || m_txtVsNormalized.size() != m_txtVs.size()) {
    fatalErrorf("Error: m_txtVs.size()=!1, which cannot be transformed into sausage net at line %d of file %s!",
                __LINE__, kSource);
  }
  const std::string& language = param.language;
  if (language != "chinese" && language != "english") {
    fatalErrorf("Error: Sausage net is not supported for language %s (line %d of file %s)", language.c_str(),
                __LINE__, kSource);
  }
  try {
    // Sausage nets always have junctions, so the skippable silences apply to them.
    netDraft net(true);
    for (const std::string& text : m_txtVsNormalized) addSausage(textSausageColumns(text, language, entries, true),
                                                                 param.usePaddedSoftSil != 0, net);
    addLinkOptions(net, param);
    netVsCreate(net.nodes(), net.links());
  } catch (const std::bad_alloc&) {
    netOutOfMemory("sausage");
  }
}

void textClass::netVsCreate(const std::vector<netDraftNode>& nodes, const std::vector<netDraftLink>& links) {
  m_netVs.clear();
  // Two header lines, then one line per node and one per link: node 4 with word hao and text good
  // gives "I=4\tW=hao@-1@good", and link 0 from node 0 to node 2 gives "J=0\tS=0\tE=2".
  m_netVs.reserve(2 + nodes.size() + links.size());
  m_netVs.emplace_back("VERSION=1.0");
  std::string line;
  line.assign("N=");
  appendInt(line, static_cast<int>(nodes.size()));
  line += "\tL=";
  appendInt(line, static_cast<int>(links.size()));
  m_netVs.push_back(line);
  for (size_t i = 0; i < nodes.size(); ++i) {
    line.assign("I=");
    appendInt(line, static_cast<int>(i));
    line += "\tW=";
    line += nodes[i].word;
    line += "@-1@";
    line += nodes[i].text;
    m_netVs.push_back(line);
  }
  for (size_t j = 0; j < links.size(); ++j) {
    line.assign("J=");
    appendInt(line, static_cast<int>(j));
    line += "\tS=";
    appendInt(line, links[j].first);
    line += "\tE=";
    appendInt(line, links[j].second);
    m_netVs.push_back(line);
  }
}
