/*
 * Builds a net draft: nodes are appended by index, and links are appended in order and mirrored
 * into an open-addressing set of (from, to) keys, so that hasLink answers in constant time.
 * reserveLinks is fatal above MAX_NET_LINK_NUM and otherwise pre-sizes both the vector and the
 * set.
 */
#include "netDraft.h"

#include <algorithm>

#include "fatalError.h"

namespace {

constexpr uint64_t kEmpty = ~uint64_t{0};  // never a key: node indexes are not negative

const char* const kSource = "lib\\text";

}  // namespace

// Linear probing returns the slot holding key or the first free slot after the hashed start. A
// power-of-two size lets the mask wrap, and a table at most half full always has a free slot.
size_t netLinkSet::slotOf(uint64_t key) const {
  // Mixed, so that the pairs of neighbouring nodes spread over the table.
  uint64_t mixed = (key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull;
  size_t mask = m_slots.size() - 1;
  size_t slot = static_cast<size_t>(mixed ^ (mixed >> 32)) & mask;
  while (m_slots[slot] != kEmpty && m_slots[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

bool netLinkSet::contains(int from, int to) const {
  if (m_slots.empty()) return false;
  return m_slots[slotOf(key(from, to))] != kEmpty;
}

// Swaps in slotNum empty slots and re-inserts the old keys. slotNum must be a power of two for the
// mask in slotOf.
void netLinkSet::rehash(size_t slotNum) {
  std::vector<uint64_t> old(slotNum, kEmpty);
  old.swap(m_slots);
  for (uint64_t k : old) {
    if (k != kEmpty) m_slots[slotOf(k)] = k;
  }
}

void netLinkSet::reserve(size_t count) {
  // Starts at 64 slots and doubles. For count 40, 64 < 80 gives 128 slots.
  size_t slotNum = m_slots.empty() ? 64 : m_slots.size();
  while (slotNum < 2 * count) slotNum *= 2;  // at most half full
  if (slotNum != m_slots.size()) rehash(slotNum);
}

void netLinkSet::insert(int from, int to) {
  // Grows before probing. A repeated link fills no new slot, so m_size is unchanged, though
  // addLink still appends it to m_links.
  reserve(m_size + 1);
  uint64_t k = key(from, to);
  size_t slot = slotOf(k);
  if (m_slots[slot] == kEmpty) {
    m_slots[slot] = k;
    ++m_size;
  }
}

netDraft::netDraft(bool junctionNodes) : m_junctionNodes(junctionNodes) {
  addNode("!NULL");
  addNode("!NULL");
  if (!junctionNodes) return;
  addNode("sil");
  addNode("sil");
  addLink(0, 2);
  addLink(3, 1);
}

int netDraft::addNode(std::string_view word, std::string_view text) {
  m_nodes.push_back({word, text});
  return static_cast<int>(m_nodes.size()) - 1;
}

void netDraft::addLink(int from, int to) {
  m_links.emplace_back(from, to);
  m_linkSet.insert(from, to);
}

// The limit applies to existing plus requested links, so successive steps add up against it.
void netDraft::reserveLinks(long long extra, const char* step) {
  long long total = static_cast<long long>(m_links.size()) + extra;
  if (total > MAX_NET_LINK_NUM) {
    fatalErrorf("Error: The generated net would have %lld links, over the limit of %d (%s). (line %d of file %s)",
                total, MAX_NET_LINK_NUM, step, __LINE__, kSource);
  }
  // Geometric growth: the tree asks for a few links per path.
  if (static_cast<size_t>(total) > m_links.capacity()) {
    m_links.reserve(std::max(static_cast<size_t>(total), 2 * m_links.capacity()));
  }
  m_linkSet.reserve(static_cast<size_t>(total));
}

bool netDraft::isWordNode(int node) const {
  std::string_view word = m_nodes[static_cast<size_t>(node)].word;
  return word != "!NULL" && word != "sil" && word != "sp";
}
