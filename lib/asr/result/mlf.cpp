/*
 * Builds the result holder and gives the shared tests that other result code uses: which node
 * names are fillers, whether a node range fits the nodes, and which nodes and phones are scored.
 * setNodeText and shiftFrames adjust the nodes after they are built.
 */
#include "mlf.h"

#include "fatalError.h"
#include "mlfRange.h"
#include "text.h"

// m_actualSylNum starts at -1 so that the syllable-count discount stays 0 until a real count is
// set.
mlfClass::mlfClass()
    : m_scoredFrameNum(0),
      m_logProb(0),
      m_scoredNodeNum(0),
      m_timberScore(0),
      m_actualSylNum(-1),
      m_identifiedSylNum(0),
      m_overallScore(0),
      m_error(0) {}

mlfClass::~mlfClass() = default;

bool isFillerNodeName(const std::string& name) {
  return name == "sp" || name == "sil" || name == "filler" || name == "fillerC" || name == "fillerV";
}

void checkNodeRange(int first, int last, size_t nodeNum) {
  // A range with first above last is empty and passes unchecked; for example, first 0 and last 5
  // over 5 nodes is fatal.
  if (first <= last && (first < 0 || static_cast<size_t>(last) >= nodeNum)) {
    fatalErrorf("Error: node range %d to %d lies outside the %zu nodes (line %d of file %s)", first, last, nodeNum,
                __LINE__, "lib\\mlf");
  }
}

// A name shorter than four characters, such as "sil", compares unequal and does not match.
bool startsWithSilPlus(const std::string& name) { return name.compare(0, 4, "sil+") == 0; }

bool isScoredNode(const mlfNode& node) { return !isFillerNodeName(node.name); }

bool isScoredPhone(const mlfNode& node, const mlfPhone& phone) {
  return isScoredNode(node) && !startsWithSilPlus(phone.name);
}

void mlfClass::setNodeText(std::string text, const recogParam& param) {
  std::vector<std::string> words;
  textClass::text2words(text, param.language, words);
  size_t next = 0;
  for (mlfNode& node : m_node) {
    if (isFillerNodeName(node.name)) {
      node.text.clear();
    } else if (param.addLink4startAnywhere != 0) {
      // keeps the text of its net node
    } else if (next < words.size()) {
      // Words beyond the scored nodes are ignored; scored nodes beyond the words get empty text.
      node.text = words[next++];
    } else {
      node.text.clear();
    }
  }
}

void mlfClass::shiftFrames(int offset) {
  for (mlfNode& node : m_node) {
    node.begin += offset;
    node.end += offset;
    for (mlfPhone& phone : node.phone) {
      phone.begin += offset;
      phone.end += offset;
    }
  }
}
