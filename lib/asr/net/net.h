#pragma once
// The recognition net that the Viterbi search walks: a directed graph with one start node (no
// incoming link) and one end node (no out-links) whose nodes are entries of the pronunciation
// dictionary or null nodes that only connect.
//
// Net text, one line each (lines of a file are read with empty lines dropped):
//   line 0            a version line, ignored
//   line 1            "N=<nodes>\tL=<links>"
//   lines 2..N+1      "I=<i>\tW=<word>[@<sylIndex>[@<text>]]" for node i in order; the word
//                     "!NULL", "!Null" or "!null" makes a null node; a missing index or -1 is
//                     looked up in m_pronDict; the text is everything after the second '@'
//   lines N+2..N+L+1  "J=<j>\tS=<source>\tE=<target>" for link j in order
// netb, little-endian int32 throughout: N, L, sylIndex of nodes 2..N-1, then L pairs
// (source, target) grouped by source node. Nodes 0 and 1 are always the null nodes "!NULL";
// a stored -1 further on is a null node as well.
#include <string>
#include <string_view>
#include <vector>

#include "dict.h"

constexpr int MAX_STATE_NUM_IN_SYL = 150;  // search slots per node
// All successor lists of a net together: they keep duplicates, so chains of branching null
// nodes could grow them exponentially. Far above generated nets, and 20 times it still fits
// an int when the search is sized from maxSuccessorNum.
constexpr long long MAX_SUCCESSOR_TOTAL = 10000000;

struct netNode {
  int sylIndex = -1;  // entry of m_pronDict; negative for a null node
  // As written in the net text (a null node keeps its null spelling); from netb "!NULL" for
  // nodes 0 and 1 and for stored -1, else empty.
  std::string word;
  std::string text;              // the third field of the node value; empty when absent
  std::vector<int> outLinks;     // target nodes of the node's links, in link order
  // The non-null nodes reached through the out-links, null nodes passed through depth first;
  // a node reached along two paths is listed twice.
  std::vector<int> successors;
  int searchSlots[MAX_STATE_NUM_IN_SYL] = {};  // owned by the search
  float penalty = 0;                          // added by the search when a path enters the node
};

class netClass {
 public:
  void netVsRead(const std::vector<std::string>& netVs, dictClass& dict);
  // Builds the net from its text. Reads m_pronDict for the nodes' indexes and turns negative
  // model indexes of the entries that nodes use into 0.
  void netVsParse(const std::vector<std::string>& netVs, dictClass& dict);
  void netRead(const char* path, dictClass& dict);
  // By the exact extension: net/NET (net text) or netb/NETB.
  void netFileRead(const char* path, dictClass& dict);
  // Net text from the bytes of a file (after the text-mode read), as strVecRead and
  // netVsParse would read it.
  void netTextParse(std::string_view bytes, dictClass& dict);
  void netbRead(const char* path, dictClass& dict);
  void netbParse(std::string_view bytes, const char* fileName, dictClass& dict);

  // Appends the non-null successors of node. The successors of the null nodes among its
  // targets must be filled already: they are the memoised expansions.
  void nonNullSuccessorFind(int node, std::vector<int>& successors) const;

  // Net text to a file (CR LF line ends), or to standard output (LF) for an empty path.
  void netPrint(const char* path) const;
  void netbWrite(const char* path) const;

  // Nodes named exactly "filler", "fillerC" or "fillerV" get penalty, all others 0.
  void nodePenaltySet(float penalty);
  // The longest successor list of the first m_nodeNum nodes; 0 without nodes.
  int maxSuccessorNum() const;

  int m_nodeNum = 0;
  int m_linkNum = 0;
  std::vector<netNode> m_node;

 private:
  void parseLines(const std::vector<std::string_view>& lines, dictClass& dict);
  void parseNodeLine(std::string_view line, int lineIndex, int node, const dictClass& dict);
  void parseLinkLine(std::string_view line, int lineIndex, int link);
  void successorsFill();
  void appendSuccessors(int node, long long& total);
  // The range test of sylIndex and the repair of negative model indexes, for every node that
  // is not named as a null node.
  void pronDictLink(dictClass& dict) const;
  // A net file whose one end node is a word would give no complete path.
  void refuseWordEndNode(const char* path, const dictClass& dict) const;
};
