// Likelihoods and alignments against numpy and scipy (viterbi_crosscheck.py beside this file).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "searchModels.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

constexpr int kModels = 3;
constexpr int kStreams = 3;
constexpr int kWidth = 13;
constexpr int kMixtures = 2;
constexpr int kFrames = 24;

std::vector<double> runScript(const std::string& mode, const std::string& input) {
  ScratchDir dir;
  const std::string path = dir.file("input.txt");
  writeFile(path, input);
  const ProcessResult r =
      runProcess({python3Path(), projectRoot() + "/tests/asr/search/viterbi_crosscheck.py", mode, path});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<double> values;
  std::istringstream lines(r.out);
  for (double v; lines >> v;) values.push_back(v);
  return values;
}

std::string number(double v) {
  char text[40];
  snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// The model set and frames in the script's format.
std::string setText(const macroClass& macro, const std::vector<float>& features) {
  std::string text;
  auto put = [&](double v) {
    text += number(v);
    text += ' ';
  };
  for (int count : {kModels, kStreams, kWidth, kMixtures, kFrames}) put(count);
  for (int m = 0; m < kModels; ++m) {
    const hmmModel& model = macro.m_model[m];
    for (const auto& row : model.transp) {
      for (float a : row) put(a);
    }
    for (const hmmState& state : model.state) {
      for (int k = 0; k < kStreams; ++k) {
        for (int j = 0; j < kMixtures; ++j) {
          const hmmMixture& mixture = state.stream[k].mixture[j];
          put(mixture.weight);
          for (int e = 0; e < kWidth; ++e) put(mixture.mean[e]);
          for (int e = 0; e < kWidth; ++e) put(mixture.var[e]);
        }
      }
    }
  }
  for (float v : features) put(v);
  return text;
}

void expectRelative(double actual, double expected, double tolerance) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected)) << actual << " vs " << expected;
}

class viterbiCrossCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    buildModelSet(m_macro, {.modelNum = kModels, .streamNum = kStreams, .streamWidth = kWidth,
                            .emittingStates = {3}, .mixtureNum = kMixtures, .seed = 31});
    SearchRandom random(5);
    // Frames near the models, so that the likelihoods are of a realistic size.
    for (int t = 0; t < kFrames; ++t) appendStateFrames(m_features, m_macro, t % kModels, t % 3, 1, random);
  }
  macroClass m_macro;
  std::vector<float> m_features;
};

TEST_F(viterbiCrossCheck, StateLikelihoodMatchesScipy) {
  REQUIRE_TOOL("numpy");
  REQUIRE_TOOL("scipy");
  const std::vector<double> expected = runScript("state", setText(m_macro, m_features));
  ASSERT_EQ(expected.size(), static_cast<size_t>(kModels * 3 * kFrames));
  viterbiClass v(0, kModels);
  size_t i = 0;
  for (int m = 0; m < kModels; ++m) {
    for (int s = 0; s < 3; ++s) {
      for (int t = 0; t < kFrames; ++t) {
        expectRelative(v.stateProb(m_features.data() + t * kStreams * kWidth, m_macro, m, s), expected[i++], 1e-4);
      }
    }
  }
}

TEST_F(viterbiCrossCheck, LogAddMatchesNumpyAwayFromTheCut) {
  REQUIRE_TOOL("numpy");
  SearchRandom random(17);
  std::vector<std::pair<double, double>> pairs;
  std::string input;
  for (int i = 0; i < 200; ++i) {
    const double x = random.uniform(-3000, 100);
    const double y = x - random.uniform(0, 23);  // within the cut
    pairs.push_back(i % 2 ? std::pair{x, y} : std::pair{y, x});
    input += number(pairs.back().first);
    input += ' ';
    input += number(pairs.back().second);
    input += '\n';
  }
  const std::vector<double> expected = runScript("logadd", input);
  ASSERT_EQ(expected.size(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    // The inputs as the script read them.
    const double x = std::stod(number(pairs[i].first));
    const double y = std::stod(number(pairs[i].second));
    EXPECT_NEAR(logAdd(x, y), expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i])));
  }
}

TEST_F(viterbiCrossCheck, ModelAlignmentMatchesADoubleDynamicProgramme) {
  REQUIRE_TOOL("numpy");
  REQUIRE_TOOL("scipy");
  const std::vector<std::array<int, 3>> ranges = {{0, 0, 2}, {1, 3, 11}, {2, 0, 23}, {0, 5, 20}, {1, 10, 13}};
  std::string input = setText(m_macro, m_features);
  for (const auto& r : ranges) {
    for (int v : r) {
      input += ' ';
      input += std::to_string(v);
    }
  }
  const std::vector<double> expected = runScript("align", input);
  ASSERT_EQ(expected.size(), ranges.size());
  viterbiClass v(0, kModels);
  for (size_t i = 0; i < ranges.size(); ++i) {
    const float actual = v.modelProb(m_features.data(), kStreams * kWidth, ranges[i][1], ranges[i][2], m_macro,
                                     ranges[i][0], kFrames);
    expectRelative(actual, expected[i], 1e-5);
  }
}

}  // namespace
