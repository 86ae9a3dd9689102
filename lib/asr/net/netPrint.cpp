// The net text writer.
#include <algorithm>

#include "chunkWriter.h"
#include "fileUtil.h"
#include "net.h"
#include "netCommon.h"

// Each node is written as word@sylIndex@text, so a re-read takes the index as written instead of
// looking it up. A null or empty path goes to standard output.
void netClass::netPrint(const char* path) const {
  bool toFile = path != nullptr && *path != '\0';
  // Files get CR LF line ends through the text mode; standard output keeps LF.
  chunkWriter out(toFile ? fopenOrFail(path, "w") : stdout, toFile ? path : "stdout", NET_SOURCE);
  std::string& buffer = out.buffer();
  buffer += "VERSION=1.0 (by netClass::netPrint())\nN=";
  out.appendInt(m_nodeNum);
  buffer += "\tL=";
  out.appendInt(m_linkNum);
  buffer += '\n';
  // Writes at most m_node.size() nodes, and none for a negative m_nodeNum.
  size_t nodeNum = std::min(m_node.size(), static_cast<size_t>(std::max(m_nodeNum, 0)));
  for (size_t i = 0; i < nodeNum; ++i) {
    const netNode& node = m_node[i];
    buffer += "I=";
    out.appendInt(static_cast<int>(i));
    buffer += "\tW=";
    buffer += node.word;
    buffer += '@';
    out.appendInt(node.sylIndex);
    buffer += '@';
    buffer += node.text;
    buffer += '\n';
    out.flushIfFull();
  }
  // J is renumbered from 0 in outLinks order grouped by source, so it need not match the link
  // numbers of a net that was read.
  int link = 0;
  for (size_t i = 0; i < m_node.size(); ++i) {
    for (int target : m_node[i].outLinks) {
      buffer += "J=";
      out.appendInt(link++);
      buffer += "\tS=";
      out.appendInt(static_cast<int>(i));
      buffer += "\tE=";
      out.appendInt(target);
      buffer += '\n';
      out.flushIfFull();
    }
  }
  out.finish();
}
