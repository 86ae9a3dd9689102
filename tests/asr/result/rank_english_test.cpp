// The ranking and scores with the real English models on an espeak-ng sentence.
#include <gtest/gtest.h>

#include <cmath>

#include "englishScoring.h"
#include "mlf.h"
#include "resultBuilder.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

// Holds one English case, its scratch directory and a result. rank copies the case's nodes in
// again on every call, so runs in the two modes and in different tests start from the same labels.
struct englishRun {
  EnglishScoringCase c;
  ScratchDir dir;
  mlfClass result;

  // A nonzero useAllModels ranks against all models instead of only those of the same context.
  // Printed output is captured and dropped.
  void rank(int useAllModels) {
    result.m_node = c.nodes;
    viterbiClass viterbi(0, c.models.m_modelNum);
    StdoutCapture quiet;
    result.findPhoneRanking(c.features.data(), c.vecSize, c.frameNum, c.models, viterbi,
                            scoringParam(dir.path(), {}, useAllModels));
  }
};

// Returns null when there is no English data. Otherwise the case is built once on the first call
// and kept for every later test, so all tests share one result and must each call rank before
// checking it.
englishRun* englishCase() {
  const std::string data = englishDataDir();
  if (data.empty()) return nullptr;
  static englishRun* run = [&] {
    auto* r = new englishRun;
    makeEnglishScoringCase(r->c, data, r->dir.path());
    return r;
  }();
  return run;
}

#define REQUIRE_ENGLISH()                                                    \
  if (englishDataDir().empty()) GTEST_SKIP() << "no ../shared/data/english"; \
  REQUIRE_TOOL("espeak-ng");                                                 \
  REQUIRE_TOOL("sox")

// In pattern mode every scored phone competes with 45 models and gets a rank. At least 40 phones
// are scored.
TEST(rankEnglish, PatternModeRanksAmongTheModelsOfTheSameContext) {
  REQUIRE_ENGLISH();
  englishRun& run = *englishCase();
  run.rank(0);
  size_t phones = 0;
  for (const mlfNode& node : run.result.m_node) {
    for (const mlfPhone& phone : node.phone) {
      if (!isScoredPhone(node, phone)) continue;
      ++phones;
      EXPECT_EQ(phone.competingModelIndex.size(), 45u) << phone.name;
      EXPECT_GE(phone.rank, 0);
    }
  }
  EXPECT_GE(phones, 40u);
}

// All-models mode lists 2070 competitors. The 46 copies that share a phone's base up to its '+'
// tie at ownLogLike and sit together, and the phone's rank is the last position of that group,
// first + count - 1.
TEST(rankEnglish, AllModelsModeTiesEachPhoneWithItsSiblingCopies) {
  REQUIRE_ENGLISH();
  englishRun& run = *englishCase();
  run.rank(1);
  std::vector<std::string> names;
  run.c.models.getModelNames(names);
  for (const mlfNode& node : run.result.m_node) {
    for (const mlfPhone& phone : node.phone) {
      if (!isScoredPhone(node, phone)) continue;
      ASSERT_EQ(phone.competingModelIndex.size(), 2070u) << phone.name;
      EXPECT_GE(phone.rank, 45) << phone.name;
      // The copies of the phone's base share its likelihood and sit together in the list.
      const std::string base = phone.name.substr(0, phone.name.find('+') + 1);
      size_t first = phone.competingModelIndex.size();
      size_t count = 0;
      for (size_t k = 0; k < phone.competingModelIndex.size(); ++k) {
        if (names[static_cast<size_t>(phone.competingModelIndex[k])].compare(0, base.size(), base) != 0) continue;
        first = std::min(first, k);
        ++count;
        EXPECT_EQ(phone.competingModelLogLike[k], phone.ownLogLike) << phone.name;
      }
      EXPECT_EQ(count, 46u) << phone.name;
      EXPECT_EQ(phone.rank, static_cast<int>(first + count) - 1) << phone.name;
    }
  }
}

// Runs the full scoring chain in both modes: rank, discount factors, scores, then the XML file
// checked by xmllint against result.rng.
TEST(rankEnglish, ScoresAreFiniteAndTheDocumentValid) {
  REQUIRE_ENGLISH();
  REQUIRE_TOOL("xmllint");
  englishRun& run = *englishCase();
  for (int useAllModels : {0, 1}) {
    run.rank(useAllModels);
    const int last = static_cast<int>(run.result.m_node.size()) - 1;
    // Both syllable counts are set to last - 1 so that computeScore sees a consistent identified
    // count.
    run.result.m_actualSylNum = last - 1;
    run.result.m_identifiedSylNum = last - 1;
    run.result.computeDiscountFactors(0, last, true);
    {
      StdoutCapture quiet;
      run.result.computeScore(0, last, scoringParam(run.dir.path(), {}, useAllModels), run.c.models);
    }
    for (const mlfNode& node : run.result.m_node) {
      if (!isScoredNode(node)) continue;
      for (float s : node.timberScores) EXPECT_TRUE(s >= 0 && s <= 100) << node.name << " " << s;
      for (const mlfPhone& phone : node.phone) {
        for (float s : phone.timberScores) EXPECT_TRUE(std::isfinite(s) && s >= 0) << phone.name << " " << s;
        // Only the first three phone scores are bounded at 100. The rest only need to be finite
        // and not negative.
        for (int i = 0; i < 3; ++i) EXPECT_LE(phone.timberScores[i], 100) << phone.name;
      }
    }
    EXPECT_TRUE(run.result.m_overallScore >= 0 && run.result.m_overallScore <= 100) << run.result.m_overallScore;
    const std::string path = run.dir.file("english.xml");
    run.result.xmlWrite(run.c.models, path.c_str(), "english");
    const ProcessResult lint =
        runProcess({"xmllint", "--noout", "--relaxng", projectRoot() + "/tests/support/result.rng", path});
    EXPECT_EQ(lint.status, 0) << lint.err;
  }
}

}  // namespace
