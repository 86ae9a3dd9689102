// The ranking, discount factors and scores recomputed by tests/support/score_reference.py from
// the inputs of each case: its own parse of the mac file, its own alignment in float64, and its
// own transcription of the sort, the rank, the walk and the scores.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>

#include "englishScoring.h"
#include "macroSetGenerator.h"
#include "mlf.h"
#include "rankingModels.h"
#include "resultBuilder.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;
using Strings = std::vector<std::string>;
using Phones = std::vector<std::pair<std::string, int>>;

namespace {

// Prints nine significant digits, which is enough for a float to read back as the same value, so
// the script and the product compare the same numbers.
std::string number(double v) {
  char text[32];
  snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Gives each target model the HMM of its source model in a mac text.
std::string tieModels(const std::string& mac, const std::map<std::string, std::string>& sourceOf) {
  // Cuts the text at each `~h "` mark. Everything before the first mark is kept as the header, or
  // the whole text if there is no mark. Each block runs up to the next mark, and blocks keep their
  // order. A tied block takes its source's body after the source name, under its own name. For
  // example, with a+b tied to a+a, the output holds `~h "a+b` followed by the rest of a+a's block,
  // from its closing quote on.
  const std::string mark = "~h \"";
  Strings blocks;
  size_t at = mac.find(mark);
  const std::string header = mac.substr(0, at);
  while (at != std::string::npos) {
    const size_t next = mac.find(mark, at + 1);
    blocks.push_back(mac.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  // A block's name is the text between the mark and the next quote.
  auto nameOf = [&](const std::string& block) {
    return block.substr(mark.size(), block.find('"', mark.size()) - mark.size());
  };
  std::map<std::string, std::string> byName;
  for (const std::string& block : blocks) byName[nameOf(block)] = block;
  std::string out = header;
  for (const std::string& block : blocks) {
    auto tie = sourceOf.find(nameOf(block));
    if (tie == sourceOf.end()) {
      out += block;
    } else {
      // at() throws when a tie names a source that has no block.
      const std::string& source = byName.at(tie->second);
      out += mark + tie->first + source.substr(mark.size() + tie->second.size());
    }
  }
  return out;
}

// One table row. eps holds the eps file text, empty for none. cm and counts choose whether a
// cmParam file and a model-count file are written. complete is handed to computeDiscountFactors,
// and actual and identified become the result's syllable numbers.
struct referenceRow {
  const char* label;
  int allModels;
  int mixtureNum;
  bool ties;  // a+x, b+x, ... share the HMM of their base's first context
  std::string eps;
  bool cm;
  bool counts;
  bool complete;
  int actual;
  int identified;
};

void PrintTo(const referenceRow& r, std::ostream* os) { *os << r.label; }

// The node list of every synthetic row: sil, sp and filler nodes, a one-phone sil+ node,
// phones of 0, 2 and 70 frames, and a loud sil at the end.
std::vector<mlfNode> referenceNodes() {
  // The start frames are the sums of the lengths before them. For example, ab starts at 8 after
  // the 8-frame sil, and its 6 + 5 frames end just before sp at 19. The last sil covers 129 to
  // 168.
  std::vector<mlfNode> nodes = {
      handNode("sil", 0, Phones{{"sil", 8}}),
      handNode("ab", 8, Phones{{"a+b", 6}, {"b+c", 5}}),
      handNode("sp", 19, Phones{{"sp", 4}}),
      handNode("ca", 23, Phones{{"c+a", 70}}),
      handNode("filler", 93, Phones{{"d+a", 5}}),
      handNode("s", 98, Phones{{"sil+a", 3}}),
      handNode("bad", 101, Phones{{"b+a", 2}, {"a+d", 0}, {"d+b", 4}}),
      handNode("aec", 107, Phones{{"a+a", 9}, {"sil+b", 3}, {"e+c", 7}, {"c+b", 3}}),
      handNode("sil", 129, Phones{{"sil", 40}}),
  };
  // One volume per frame, from begin to end inclusive. v runs on across nodes, so the values cycle
  // through 20 + (37v mod 50) and stay within 20 to 69: 20, 57, 44, and so on.
  int v = 0;
  for (mlfNode& node : nodes) {
    for (int f = node.begin; f <= node.end; ++f) node.volume.push_back(static_cast<float>(20 + (v++ * 37) % 50));
  }
  // Six frames of 400, far above the 20 to 69 of every other frame, make the closing sil loud. The
  // node has 40 frames, so indices 0 to 5 exist.
  for (size_t f = 0; f < 6; ++f) nodes.back().volume[f] = 400;
  return nodes;
}

// features is a flat array of vecSize floats per frame. macPath is either where the mac text gets
// written or the model file to hand to the script.
struct referenceCase {
  macroClass models;
  std::string mac;  // empty when the models come from a file
  std::string macPath;
  std::vector<float> features;
  int vecSize = 0;
  int frameNum = 0;
  std::vector<mlfNode> nodes;
};

// Builds 5 bases × 4 contexts = 20 right-context models plus sil and sp. With ties, each p+q whose
// context is not a takes the HMM of p+a. Two streams of width 3 give the vector size 6 set below.
void syntheticCase(referenceCase& c, const referenceRow& row) {
  MacroSetDescription d;
  const Strings bases = {"a", "b", "c", "d", "e"};
  const Strings contexts = {"a", "b", "c", "d"};
  std::map<std::string, std::string> ties;
  for (const std::string& p : bases) {
    for (const std::string& q : contexts) {
      d.names.push_back(p + "+" + q);
      if (row.ties && q != contexts.front()) ties[p + "+" + q] = p + "+" + contexts.front();
    }
  }
  d.names.insert(d.names.end(), {"sil", "sp"});
  d.streamNum = 2;
  d.streamWidth = 3;
  d.mixtureNums = {row.mixtureNum};
  d.seed = 5;
  c.mac = tieModels(generateMacroSet(d).mac, ties);
  c.models.parseMac(c.mac, "set.mac");
  // Names are read after sorting, so a name's position in names is the model index that
  // appendModelFrames expects.
  c.models.sortModels(0, c.models.m_modelNum - 1);
  c.models.prepareModels();
  c.vecSize = 6;
  c.nodes = referenceNodes();
  Strings names;
  c.models.getModelNames(names);
  // Two phones spoken as another model, so that they rank below it.
  const std::map<std::string, std::string> spokenAs = {{"c+b", "a+b"}, {"e+c", "b+c"}};
  uint32_t seed = 1;
  for (const mlfNode& node : c.nodes) {
    for (const mlfPhone& phone : node.phone) {
      auto spoken = spokenAs.find(phone.name);
      auto found = std::find(names.begin(), names.end(), spoken == spokenAs.end() ? phone.name : spoken->second);
      // A phone with no model of its name, such as sil+a or sil+b, takes its frames from model 0.
      const int model = found == names.end() ? 0 : static_cast<int>(found - names.begin());
      // The seed grows by one per phone, so two phones of the same model still get different
      // frames.
      appendModelFrames(c.features, c.models, model, phone.end - phone.begin + 1, seed++);
    }
  }
  c.frameNum = static_cast<int>(c.features.size()) / c.vecSize;
}

// Writes one line per node with its scores, and per phone its node and phone index, model, rank,
// both ratios and scores, followed by a line of competitor index and log-likelihood pairs.
std::string phoneLines(const mlfClass& result) {
  std::string out;
  for (size_t k = 0; k < result.m_node.size(); ++k) {
    const mlfNode& node = result.m_node[k];
    out += "node " + std::to_string(k);
    for (float s : node.timberScores) out += " " + number(s);
    out += "\n";
    for (size_t j = 0; j < node.phone.size(); ++j) {
      const mlfPhone& p = node.phone[j];
      out += "phone " + std::to_string(k) + " " + std::to_string(j) + " " + std::to_string(p.modelIndex) + " " +
             std::to_string(p.rank) + " " + number(p.rankRatio) + " " + number(p.timeRatio);
      for (float s : p.timberScores) out += " " + number(s);
      out += "\ncompetitors";
      for (size_t i = 0; i < p.competingModelIndex.size(); ++i) {
        out += " " + std::to_string(p.competingModelIndex[i]) + " " + number(p.competingModelLogLike[i]);
      }
      out += "\n";
    }
  }
  return out;
}

// Runs the product on the case, writes inputs and results into dir and has the script check them.
void crossCheck(referenceCase& c, const referenceRow& row, const ScratchDir& dir) {
  Strings names;
  c.models.getModelNames(names);
  ScoringFiles files;
  // Three rank-to-score numbers and seven discount ratios, the least the product accepts.
  files.rank2score = "0.08 0.7 0.01\n";
  files.discount = "0.95 0.9 0.85 0.8 0.5 0.75 0.7\n";
  files.eps = row.eps;
  if (row.cm) {
    files.cmParam = "% one line per model\n";
    // Each model gets a bracketed triple that varies with its index. For example, m = 4 gives 0.07
    // and 0.5.
    for (size_t m = 0; m < names.size(); ++m) {
      files.cmParam += names[m] + "\t1\t2\t3\t4\t[" + number(0.03 + 0.01 * static_cast<double>(m % 5)) + " " +
                       number(0.4 + 0.1 * static_cast<double>(m % 3)) + " 0]\n";
    }
  }
  recogParam param = scoringParam(dir.path(), files, row.allModels);
  std::string counts;
  if (row.counts) {
    // Counts of 1 to 500. For example, m = 1 gives 1 + 7919 mod 500 = 420. They are read into the
    // models before the ranking runs.
    for (size_t m = 0; m < names.size(); ++m) counts += names[m] + "\t" + std::to_string(1 + (m * 7919) % 500) + "\n";
    writeFile(dir.file("counts.txt"), counts);
    c.models.readModelCount(dir.file("counts.txt").c_str());
  }
  mlfClass result;
  result.m_node = c.nodes;
  result.m_actualSylNum = row.actual;
  result.m_identifiedSylNum = row.identified;
  const int last = static_cast<int>(result.m_node.size()) - 1;
  {
    // The order matters: the scores are built from the ranks, ratios and competitors that
    // findPhoneRanking stores, and from the occurrences that computeDiscountFactors counts.
    StdoutCapture quiet;
    viterbiClass viterbi(0, c.models.m_modelNum);
    result.findPhoneRanking(c.features.data(), c.vecSize, c.frameNum, c.models, viterbi, param);
    result.computeDiscountFactors(0, last, row.complete);
    result.computeScore(0, last, param, c.models);
  }

  // Only synthetic cases carry mac text; the English case sets macPath to its data file itself.
  if (!c.mac.empty()) {
    c.macPath = dir.file("set.mac");
    writeFile(c.macPath, c.mac);
  }
  std::string features;
  // Writes each float as its raw bits, least significant byte first whatever the host order, so
  // the script can read little-endian float32.
  for (float v : c.features) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int b = 0; b < 4; ++b) features += static_cast<char>((bits >> (8 * b)) & 0xff);
  }
  writeFile(dir.file("features.f32"), features);
  std::string input = "mac " + c.macPath + "\nvecSize " + std::to_string(c.vecSize) + "\nframeNum " +
                      std::to_string(c.frameNum) + "\nallModels " + std::to_string(row.allModels) + "\ncomplete " +
                      std::to_string(row.complete ? 1 : 0) + "\nactual " + std::to_string(row.actual) +
                      "\nidentified " + std::to_string(row.identified) + "\n";
  input += "rank2score " + param.phoneRank2scoreParamFile + "\ndiscount " + param.scoreDiscountParamFile + "\n";
  if (!param.cmParamFile.empty()) input += "cmParam " + param.cmParamFile + "\n";
  if (!param.epsFile.empty()) input += "eps " + param.epsFile + "\n";
  if (row.counts) input += "counts " + dir.file("counts.txt") + "\n";
  // The inputs come from c.nodes, the nodes as they were before the ranking, because result works
  // on its own copy.
  for (const mlfNode& node : c.nodes) {
    input += "node " + node.name + " " + std::to_string(node.begin) + " " + std::to_string(node.end) + "\nvolume";
    for (float v : node.volume) input += " " + number(v);
    input += "\n";
    for (const mlfPhone& p : node.phone) {
      input += "phone " + p.name + " " + std::to_string(p.begin) + " " + std::to_string(p.end) + "\n";
    }
  }
  writeFile(dir.file("case.txt"), input);
  std::string output = "occurrences";
  for (int o : result.m_discountOccurrence) output += " " + std::to_string(o);
  output += "\nscore " + number(result.m_overallScore) + "\n" + phoneLines(result);
  writeFile(dir.file("result.txt"), output);

  const ProcessResult check = runProcess({python3Path(), projectRoot() + "/tests/support/score_reference.py",
                                          dir.file("case.txt"), dir.file("result.txt")});
  // The script must exit with 0 and begin its output with "ok ".
  EXPECT_EQ(check.status, 0) << row.label << "\n" << check.out << check.err;
  EXPECT_EQ(check.out.substr(0, 3), "ok ") << row.label;
  // The rows exercise what they are for: the walk lowers ranks, and tied copies tie.
  if (!row.eps.empty()) {
    EXPECT_EQ(check.out.find(" 0 walks"), std::string::npos) << check.out;
  }
  if (row.ties) {
    EXPECT_EQ(check.out.find(" 0 ties"), std::string::npos) << check.out;
  }
}

// An eps line that tolerates every right-context model of the synthetic rows.
std::string toleratesAll(const std::string& phone) {
  // A tab-separated line: the phone, then all 20 p+q names.
  std::string line = phone;
  for (const char* p : {"a", "b", "c", "d", "e"}) {
    for (const char* q : {"a", "b", "c", "d"}) line += std::string("\t") + p + "+" + q;
  }
  return line + "\n";
}

class scoreReference : public ::testing::TestWithParam<referenceRow> {};

TEST_P(scoreReference, PythonRecomputesTheRankingAndScores) {
  REQUIRE_TOOL("numpy");
  const referenceRow& row = GetParam();
  referenceCase c;
  syntheticCase(c, row);
  ScratchDir dir;
  crossCheck(c, row, dir);
}

INSTANTIATE_TEST_SUITE_P(
    Table, scoreReference,
    ::testing::Values(referenceRow{"PatternPlain", 0, 1, false, "", false, false, true, 10, 9},
                      referenceRow{"PatternEpsCmCounts", 0, 2, false,
                                   "c+b\ta+b\te+b\ne+c\tb+c\ta+c\nb+a\ta+a\tc+a\td+a\te+a\n", true, true, false, 10, 9},
                      referenceRow{"AllModelsTies", 1, 1, true, "", false, false, true, -1, 5},
                      referenceRow{"AllModelsTiesEps", 1, 2, true, "a+b\ta+a\ta+c\ta+d\nc+a\tc+b\nd+b\td+a\td+c\td+d\n",
                                   true, true, true, 0, 3},
                      referenceRow{"AllModelsNoTies", 1, 1, false, toleratesAll("c+b") + toleratesAll("e+c"), false,
                                   true, false, 10, 9}),
    [](const ::testing::TestParamInfo<referenceRow>& info) { return std::string(info.param.label); });

TEST(scoreReference, EnglishSentenceInAllModelsMode) {
  const std::string data = englishDataDir();
  if (data.empty()) GTEST_SKIP() << "no ../shared/data/english";
  REQUIRE_TOOL("numpy");
  REQUIRE_TOOL("espeak-ng");
  REQUIRE_TOOL("sox");
  ScratchDir dir;
  EnglishScoringCase english;
  makeEnglishScoringCase(english, data, dir.path());
  referenceCase c;
  // The English models are moved in field by field instead of parsed, so c.mac stays empty and
  // english.models loses its models.
  c.models.m_modelNum = english.models.m_modelNum;
  c.models.m_streamNum = english.models.m_streamNum;
  std::copy(english.models.m_streamWidth, english.models.m_streamWidth + MAX_STREAM_NUM, c.models.m_streamWidth);
  c.models.m_model = std::move(english.models.m_model);
  c.macPath = data + "/english-biphones.mac";
  c.features = english.features;
  c.vecSize = english.vecSize;
  c.frameNum = english.frameNum;
  c.nodes = english.nodes;
  // Keyword-free all-models mode with 16 actual and 16 identified syllables.
  crossCheck(c, referenceRow{"English", 1, 1, false, "", false, false, true, 16, 16}, dir);
}

}  // namespace
