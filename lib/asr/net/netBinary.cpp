// The netb reader and writer: little-endian int32 fields decoded and encoded one by one.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "byteOrder.h"
#include "chunkWriter.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "net.h"
#include "netCommon.h"

namespace {

// netb keeps no words: its null nodes come back with this spelling.
const char* const kNullWord = "!NULL";

// Field index counts 4-byte words from the start: 0 is N, 1 is L, 2 to N-1 are the sylIndex values
// and N onward the link pairs. No bound test here: netbParse checks the total size before the
// first read past the header.
int32_t fieldAt(std::string_view bytes, size_t index) {
  return readLeInt32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * index);
}

}  // namespace

// Binary mode, so that no line-end translation alters the int32 fields.
void netClass::netbRead(const char* path, dictClass& dict) { netbParse(fileReadAll(path, "rb"), path, dict); }

// Clears the net before the checks, then validates the header and the total size before any node
// is created.
void netClass::netbParse(std::string_view bytes, const char* fileName, dictClass& dict) {
  m_node.clear();
  m_nodeNum = 0;
  m_linkNum = 0;
  if (bytes.size() < 8) {
    fatalErrorf("Error in reading %s: %zu bytes, too short for N and L! (line %d of file %s)", fileName,
                bytes.size(), __LINE__, NET_SOURCE);
  }
  int nodeNum = fieldAt(bytes, 0);
  int linkNum = fieldAt(bytes, 1);
  if (nodeNum < 2 || linkNum < 0) {
    fatalErrorf("Error in reading %s: N=%d and L=%d, but a netb net has N >= 2 and L >= 0! (line %d of file %s)",
                fileName, nodeNum, linkNum, __LINE__, NET_SOURCE);
  }
  // For N=5 and L=4 this is 8 + 4*3 + 8*4 = 52 bytes. The 64-bit sum keeps large N or L from
  // overflowing. Trailing bytes past it are accepted.
  long long expected = 8 + 4LL * (nodeNum - 2) + 8LL * linkNum;
  if (static_cast<long long>(bytes.size()) < expected) {
    fatalErrorf("Error in reading %s: %zu bytes, but N=%d and L=%d take %lld! (line %d of file %s)", fileName,
                bytes.size(), nodeNum, linkNum, expected, __LINE__, NET_SOURCE);
  }
  m_nodeNum = nodeNum;
  m_linkNum = linkNum;
  m_node.resize(static_cast<size_t>(nodeNum));
  // Nodes 0 and 1 have no stored field and keep the default sylIndex -1, so they are null nodes.
  m_node[0].word = kNullWord;
  m_node[1].word = kNullWord;
  for (int i = 2; i < nodeNum; ++i) {
    netNode& node = m_node[static_cast<size_t>(i)];
    node.sylIndex = fieldAt(bytes, static_cast<size_t>(i));
    // The writer stores -1 for every further null node, such as the junctions of filler loops.
    if (node.sylIndex == -1) node.word = kNullWord;
  }
  // The link pairs start right after the two header fields and the N-2 sylIndex fields, which is
  // field N.
  size_t linkField = static_cast<size_t>(nodeNum);
  for (int j = 0; j < linkNum; ++j, linkField += 2) {
    int source = fieldAt(bytes, linkField);
    int target = fieldAt(bytes, linkField + 1);
    // The range test keeps every outLinks entry a valid index into m_node for successorsFill and
    // the writers.
    if (source < 0 || source >= nodeNum || target < 0 || target >= nodeNum) {
      fatalErrorf("Error in reading %s: Link %d (S=%d, E=%d) leaves the node range [0, %d]! (line %d of file %s)",
                  fileName, j, source, target, nodeNum - 1, __LINE__, NET_SOURCE);
    }
    m_node[static_cast<size_t>(source)].outLinks.push_back(target);
  }
  // successorsFill needs every outLinks list and sylIndex in place. pronDictLink then checks the
  // word nodes against the dictionary.
  successorsFill();
  pronDictLink(dict);
}

void netClass::netbWrite(const char* path) const {
  // The format has no field for nodes 0 and 1, so a word there would come back as a null node. It
  // is only warned about.
  for (size_t i = 0; i < 2 && i < m_node.size(); ++i) {
    if (m_node[i].sylIndex >= 0) {
      printf("Warning: Node %zu (\"%s\", sylIndex=%d) is not a null node, but %s stores it as %s (line %d of file %s)\n",
             i, m_node[i].word.c_str(), m_node[i].sylIndex, path, kNullWord, __LINE__, NET_SOURCE);
    }
  }
  chunkWriter out(fopenOrFail(path, "wb"), path, NET_SOURCE);
  std::string& buffer = out.buffer();
  appendLe32(buffer, static_cast<uint32_t>(m_nodeNum));
  appendLe32(buffer, static_cast<uint32_t>(m_linkNum));
  // Writes at most m_node.size() nodes, and none for a negative m_nodeNum.
  size_t nodeNum = std::min(m_node.size(), static_cast<size_t>(std::max(m_nodeNum, 0)));
  for (size_t i = 2; i < nodeNum; ++i) {
    int sylIndex = m_node[i].sylIndex;
    // Any negative index is stored as -1, which netbParse reads back as a null node named "!NULL".
    appendLe32(buffer, static_cast<uint32_t>(sylIndex < 0 ? -1 : sylIndex));
    out.flushIfFull();
  }
  // Pairs are grouped by source in outLinks order, not in the order of link numbers. The header
  // count is m_linkNum, so it must equal the number of pairs written here.
  for (size_t i = 0; i < m_node.size(); ++i) {
    for (int target : m_node[i].outLinks) {
      appendLe32(buffer, static_cast<uint32_t>(i));
      appendLe32(buffer, static_cast<uint32_t>(target));
    }
    out.flushIfFull();
  }
  out.finish();
}
