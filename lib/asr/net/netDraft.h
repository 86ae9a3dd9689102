#pragma once
// A net under construction: nodes by index and links in the order of adding, as the tree and
// sausage generators build them before they become net text.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// Generated nets stop here, at or below the successor-list limit of the net reader: the
// forward jump alone adds O(N^2) links.
constexpr int MAX_NET_LINK_NUM = 10000000;

// Views into strings that outlive the draft: constants, the paths, the dictionary.
struct netDraftNode {
  std::string_view word;
  std::string_view text;
};

using netDraftLink = std::pair<int, int>;  // (from, to)

// The (from, to) pairs of the link list, for constant-time "is this link there" questions.
class netLinkSet {
 public:
  bool contains(int from, int to) const;
  void insert(int from, int to);
  void reserve(size_t count);

 private:
  static uint64_t key(int from, int to) {
    return static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32 | static_cast<uint32_t>(to);
  }
  size_t slotOf(uint64_t key) const;
  void rehash(size_t slotNum);

  std::vector<uint64_t> m_slots;  // open addressing; kEmpty marks a free slot
  size_t m_size = 0;
};

class netDraft {
 public:
  // Nodes 0 and 1 ("!NULL") start and end the net. With junction nodes, nodes 2 and 3 are the
  // leading and trailing "sil" with the links (0, 2) and (3, 1); without, start and end serve as
  // junctions and word nodes begin at 2.
  explicit netDraft(bool junctionNodes);

  int addNode(std::string_view word, std::string_view text = {});
  void renameNode(int node, std::string_view word) { m_nodes[static_cast<size_t>(node)].word = word; }
  void addLink(int from, int to);
  bool hasLink(int from, int to) const { return m_linkSet.contains(from, to); }
  // Fatal when extra more links would pass MAX_NET_LINK_NUM; step names the step that asks.
  // Reserves the room otherwise.
  void reserveLinks(long long extra, const char* step);

  int lead() const { return m_junctionNodes ? 2 : 0; }
  int trail() const { return m_junctionNodes ? 3 : 1; }
  int firstWordNode() const { return m_junctionNodes ? 4 : 2; }
  bool junctionNodes() const { return m_junctionNodes; }
  int nodeNum() const { return static_cast<int>(m_nodes.size()); }
  // Not "!NULL", "sil" or "sp".
  bool isWordNode(int node) const;
  const std::vector<netDraftNode>& nodes() const { return m_nodes; }
  const std::vector<netDraftLink>& links() const { return m_links; }

 private:
  bool m_junctionNodes;
  std::vector<netDraftNode> m_nodes;
  std::vector<netDraftLink> m_links;
  netLinkSet m_linkSet;  // in step with m_links
};
