// The scoring files from the input: phoneRank2scoreParamFile, scoreDiscountParamFile,
// cmParamFile and epsFile, split at NUL bytes (a missing part leaves cmParamFile and epsFile
// unnamed), for a fixed small result. A FatalError is accepted; a NaN, an infinity or a
// negative score of a scored item or of the utterance is a finding.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fatalError.h"
#include "fuzzSupport.h"
#include "mlf.h"
#include "rankingModels.h"
#include "viterbi.h"

namespace {

// Indexes of the NUL-separated input parts. partNum (four) caps how many parts are made.
enum { rank2score, discount, cmParam, eps, partNum };

std::string writePart(const std::string& name, const std::string& bytes) {
  const std::string path = fuzzScratchFolder() + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  fuzzRequire(f != nullptr && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && fclose(f) == 0,
              "writing " + path);
  return path;
}

// Lays the phones end to end with inclusive ends. For example, ("ab", 5, {2, 6, 4 frames}) gives
// phones at 5-6, 7-12 and 13-16, a node end of 16, and 17 for the next node.
mlfNode node(const std::string& name, int begin, const std::vector<std::pair<std::string, int>>& phones) {
  mlfNode n;
  n.name = name;
  n.begin = begin;
  for (const auto& [phoneName, frames] : phones) {
    mlfPhone p;
    p.name = phoneName;
    p.begin = begin;
    p.end = begin + frames - 1;
    begin += frames;
    n.phone.push_back(p);
  }
  n.end = begin - 1;
  return n;
}

void requireScores(const float (&scores)[4], const std::string& what) {
  for (float s : scores) fuzzRequire(std::isfinite(s) && s >= 0, what + " scores finite and not negative");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static macroClass models;
  if (models.m_modelNum == 0) {
    testsupport::scalarModelSet(models, {"a+b", "b+a", "e+b", "o+b", "sil", "sil+a", "sp"},
                                {0.1f, 0.4f, 0.1f, 0.3f, 0.8f, 0.6f, 0.9f});
  }
  std::vector<std::string> part(1);
  // Once four parts exist, any further NUL is kept as a byte of the last part. For example, "a\0b"
  // gives the parts "a" and "b".
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part.size() < partNum) {
      part.emplace_back();
    } else {
      part.back() += static_cast<char>(data[i]);
    }
  }
  recogParam param;
  param.phoneRank2scoreParamFile = writePart("rank2score.txt", part[rank2score]);
  // The discount file is always written, empty when its part is missing. cmParamFile and epsFile
  // are set only when their parts exist.
  param.scoreDiscountParamFile = writePart("discount.txt", part.size() > discount ? part[discount] : "");
  if (part.size() > cmParam) param.cmParamFile = writePart("cmParam.txt", part[cmParam]);
  if (part.size() > eps) param.epsFile = writePart("eps.txt", part[eps]);

  mlfClass result;
  // The six nodes cover frames 0 to 94 without gaps, matching frameNum 95.
  result.m_node = {node("sil", 0, {{"sil", 5}}),  node("ab", 5, {{"sil+a", 2}, {"a+b", 6}, {"b+a", 4}}),
                   node("sp", 17, {{"sp", 60}}),  node("eb", 77, {{"e+b", 2}, {"o+b", 9}}),
                   node("x", 88, {{"sil+a", 3}}), node("sil", 91, {{"sil", 4}})};
  result.m_actualSylNum = 4;
  result.m_identifiedSylNum = 3;
  const int frameNum = 95;
  // One feature value per frame, as the dimension of 1 passed to findPhoneRanking says.
  static const std::vector<float> features(frameNum, 0.25f);
  viterbiClass viterbi(0, models.m_modelNum);
  try {
    // Ranking, discount factors and score run in this order, each over every node.
    result.findPhoneRanking(features.data(), 1, frameNum, models, viterbi, param);
    result.computeDiscountFactors(0, static_cast<int>(result.m_node.size()) - 1, true);
    result.computeScore(0, static_cast<int>(result.m_node.size()) - 1, param, models);
  } catch (const FatalError&) {
    return 0;
  }
  for (const mlfNode& n : result.m_node) {
    // Only nodes and phones that are scored are checked.
    if (!isScoredNode(n)) continue;
    requireScores(n.timberScores, "node " + n.name);
    for (const mlfPhone& p : n.phone) {
      if (isScoredPhone(n, p)) requireScores(p.timberScores, "phone " + p.name);
    }
  }
  fuzzRequire(std::isfinite(result.m_overallScore) && result.m_overallScore >= 0, "utterance score");
  return 0;
}
