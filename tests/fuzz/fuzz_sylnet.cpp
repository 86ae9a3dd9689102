// Syllable paths as a sylFile would give them, turned into a tree net, read back and matched.
// Input: one byte of flags, then the lines. Flags: bit 0 sil nodes, bit 1 filler loops, bit 2
// soft sil, bit 3 Japanese rewriting, bit 4 padding with "-sp-", bits 5-7 one of eight sets of
// link options. Inputs over 1024 bytes are skipped: the listing of routes grows fast.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dict.h"
#include "fatalError.h"
#include "fuzzSupport.h"
#include "net.h"
#include "net_paths.h"
#include "recogParam.h"
#include "stringUtil.h"
#include "sylPath.h"
#include "text.h"
#include "viterbi.h"

namespace {

constexpr int kStop = 1, kStart = 2, kJump = 4, kTrailing = 8, kLeading = 16;
constexpr int kOptionSets[8] = {0, kStop, kStart, kJump, kTrailing, kLeading, kStop | kStart,
                                kStop | kStart | kJump | kTrailing | kLeading};
constexpr int kTextNum = 10;

// Lines as strVecRead keeps them. '@' ends a node word in the net text and "!NULL" (in any
// spelling) names a null node, so both bytes are replaced: every item then reads as a word.
std::vector<std::string> sylFileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < bytes.size()) {
    size_t end = std::min(bytes.find('\n', begin), bytes.size());
    std::string line(bytes.substr(begin, end - begin));
    line.erase(std::min(line.find('\0'), line.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::replace(line.begin(), line.end(), '@', 'x');
    std::replace(line.begin(), line.end(), '!', '.');
    if (!line.empty()) lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

dictClass dictionaryOf(const std::vector<std::string>& netVs) {
  std::vector<std::string> words{"sil"};
  for (const std::string& line : netVs) {
    if (!line.starts_with("I=")) continue;
    std::string word = line.substr(line.find("W=") + 2);
    word.erase(word.find('@'));
    if (word != "!NULL") words.push_back(word);
  }
  strVecSortUnique(words);
  dictClass dict;
  for (const std::string& word : words) dict.m_pronDict.push_back({word, {0}});
  return dict;
}

bool validTextIndexes(const std::vector<std::string>& sylVs) {
  for (const std::string& line : sylVs) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    long index = strtol(line.c_str() + tab + 1, nullptr, 10);
    if (index < 0 || index >= kTextNum) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1024) return 0;
  int flags = data[0];
  bool silNodes = flags & 1, fillers = flags & 2, softSil = flags & 4;
  int options = kOptionSets[flags >> 5];
  recogParam param;
  param.language = (flags & 8) ? "japanese" : "chinese";
  param.function = "recog";
  param.comparisonMode = fillers ? 3 : 1;
  param.addLink4stopAnywhere = (options & kStop) != 0;
  param.addLink4startAnywhere = (options & kStart) != 0;
  param.addLink4forwardJump = (options & kJump) != 0;
  param.addLink4skippableTrailingSil = (options & kTrailing) != 0;
  param.addLink4skippableLeadingSil = (options & kLeading) != 0;

  textClass text;
  text.m_txtVs.assign(kTextNum, "t");
  text.m_sylVs = sylFileLines(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    text.sylVsNormalize4japanese(param);
    if (flags & 16) text.insertBetweenSyl("-sp-");
    text.sylVs2treeNet(param, fillers, softSil, silNodes);
  } catch (const FatalError&) {
    fuzzRequire(text.m_sylVs.empty(), "only an empty path list stops the tree net");
    return 0;
  }

  std::vector<std::string> paths;
  std::string canonical;
  for (const std::string& line : text.m_sylVs) {
    canonicalSylPath(sylLinePath(line), canonical);
    if (!canonical.empty()) paths.push_back(canonical);
  }
  dictClass dict = dictionaryOf(text.m_netVs);
  netClass net;
  try {
    net.netVsRead(text.m_netVs, dict);
  } catch (const FatalError& e) {
    fuzzRequire(false, std::string("the generated net reads: ") + e.what());
  }
  if (paths.empty()) return 0;
  std::string shape = testsupport::netShapeProblem(net);
  fuzzRequire(shape.empty(), "start, end and reachability: " + shape);
  if (options != 0 || softSil) return 0;

  // The routes are the canonical paths, framed by the sil junctions, each once.
  std::vector<std::string> expected;
  for (const std::string& path : paths) expected.push_back(silNodes && !fillers ? "sil-" + path + "-sil" : path);
  strVecSortUnique(expected);
  std::vector<std::string> routes = testsupport::netRoutes(net);
  std::sort(routes.begin(), routes.end());
  fuzzRequire(routes == expected, "the routes are the canonical paths");

  // A route that a candidate can hold finds its texts.
  std::vector<std::string> words;
  strSplit(routes.front(), '-', words, 0);
  if (words.size() >= MAX_SYL_NUM) return 0;
  auto candidate = std::make_unique<viterbiCandidate>();
  candidate->sylNum = static_cast<int>(words.size());
  for (size_t k = 0; k < words.size(); ++k) candidate->sylIndex[k] = dict.pronDictSearch(words[k]);
  const viterbiCandidate* list[] = {candidate.get()};
  std::vector<int> textIndices, sylIndices;
  bool matchable = validTextIndexes(text.m_sylVs) && (silNodes || fillers);
  try {
    text.pinyin2text(0, list, dict, textIndices, sylIndices, param);
  } catch (const FatalError& e) {
    fuzzRequire(!matchable, std::string("a route of the net finds its texts: ") + e.what());
    return 0;
  }
  fuzzRequire(!textIndices.empty() && !sylIndices.empty(), "a match has texts and lines");
  return 0;
}
