// State likelihoods, their cache and the alignment of one model.
#include <gtest/gtest.h>

#include <cmath>

#include "fatalMessage.h"
#include "referenceLikelihood.h"
#include "searchCase.h"
#include "testSupport.h"
#include "viterbi.h"

using namespace testsupport;

namespace {

// One model of one emitting state, one stream of two coefficients, one mixture per stream.
void oneStateModel(macroClass& macro, int streamNum) {
  // Each stream is two coefficients wide, so a frame holds 2 × streamNum floats; the three-stream
  // test below passes a six-float frame. The fixed seed makes the random means, variances and
  // gconst the same on every run.
  buildModelSet(macro, {.modelNum = 1, .streamNum = streamNum, .streamWidth = 2, .emittingStates = {1},
                        .mixtureNum = 1, .seed = 9});
}

// At the mean the squared-distance term is zero, so the Gaussian reduces to -0.5 × gconst. Weight
// 0 is added to it unchanged, which lets gaussLogProb and stateProb be held to the same exact
// value.
TEST(viterbiLikelihood, FrameAtTheMeanGivesHalfTheNegativeGconst) {
  macroClass macro;
  oneStateModel(macro, 1);
  hmmMixture& mixture = macro.m_model[0].state[0].stream[0].mixture[0];
  mixture.weight = 0;
  const float frame[2] = {mixture.mean[0], mixture.mean[1]};
  // Arena length 0 is enough because stateProb never touches the arena; the second argument sizes
  // the likelihood cache for one model.
  viterbiClass v(0, 1);
  EXPECT_EQ(gaussLogProb(frame, macro, 0, 0, 0, 0), -0.5f * mixture.gconst);
  EXPECT_EQ(v.stateProb(frame, macro, 0, 0), -0.5f * mixture.gconst);
}

// The boundary lies between -11.5 and -11.49. A weight of -11.5 or lower drops the mixture, and
// with it the state's only mixture, so the result is -1e10. A weight of -11.49 is kept and added
// to the Gaussian, and weight 0 gives the Gaussian alone.
TEST(viterbiLikelihood, WeightFloorLeavesMixturesOut) {
  macroClass macro;
  oneStateModel(macro, 1);
  hmmMixture& mixture = macro.m_model[0].state[0].stream[0].mixture[0];
  const float frame[2] = {0.25f, -0.5f};
  const float gauss = gaussLogProb(frame, macro, 0, 0, 0, 0);
  struct floorCase {
    float weight;
    float expected;
  };
  const floorCase cases[] = {
      {-11.5f, -1e10f},
      {-11.49f, gauss + -11.49f},
      {-1e10f, -1e10f},
      {0.0f, gauss},
  };
  for (const floorCase& c : cases) {
    mixture.weight = c.weight;
    // A new object for each case: the frame, model and state stay the same while only the weight
    // changes, so a shared cache would hand back the first case's value.
    viterbiClass v(0, 1);
    EXPECT_EQ(v.stateProb(frame, macro, 0, 0), c.expected) << "weight " << c.weight;
  }
}

// Each of the three streams loses its only mixture. The expected value adds -1e10 three times in
// float, so the state sum must add one -1e10 per stream rather than stop at a single floor.
TEST(viterbiLikelihood, StreamsWithoutUsableMixtureAddMinus1e10Each) {
  macroClass macro;
  oneStateModel(macro, 3);
  for (int k = 0; k < 3; ++k) macro.m_model[0].state[0].stream[k].mixture[0].weight = -1e10f;
  // Six zeros make three streams of two coefficients; the values do not matter because every
  // mixture is dropped.
  const float frame[6] = {};
  viterbiClass v(0, 1);
  float expected = 0;
  for (int k = 0; k < 3; ++k) expected = expected + -1e10f;
  EXPECT_EQ(v.stateProb(frame, macro, 0, 0), expected);
}

// The first two cases swap the operands and give the same result. A gap of 23.0258 still adds the
// small term, while a gap of 23.026 returns the larger operand alone. Equal operands give x + log
// 2, and -1e10 beside -3.5 gives -3.5.
TEST(viterbiLikelihood, LogAddCutAndCollapse) {
  struct logAddCase {
    double x, y, expected;
  };
  const logAddCase cases[] = {
      {0.0, -23.0258, std::log(1.0 + std::exp(-23.0258))},
      {-23.0258, 0.0, std::log(1.0 + std::exp(-23.0258))},
      {0.0, -23.026, 0.0},
      {-6e9, -7e9, -1e10},           // the cut below -5e9 collapses
      {-6e9, -6e9 - 1, -6e9 + std::log(1.0 + std::exp(-1.0))},  // no cut, no collapse
      {-4e9, -5e9, -4e9},
      {-1e10, -3.5, -3.5},
      {-2.0, -2.0, -2.0 + std::log(2.0)},
  };
  // Exact equality on doubles: logAdd must compute log(1 + exp(gap)) in this very form, since a
  // rearranged formula would differ in the last bit.
  for (const logAddCase& c : cases) EXPECT_EQ(logAdd(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

// Three streams of 13 coefficients make the 39-wide rows of randomFeatures. Every frame, model and
// emitting state is compared with the reference formulas by bit pattern, so any reordering of the
// float sums fails.
TEST(viterbiLikelihood, SameBitsAsThePlainFormulas) {
  macroClass macro;
  buildModelSet(macro, {.modelNum = 5, .streamNum = 3, .streamWidth = 13, .emittingStates = {3, 1, 2},
                        .mixtureNum = 4, .seed = 21});
  // A weight near the floor on each side.
  macro.m_model[0].state[0].stream[1].mixture[2].weight = -11.5f;
  // This weight sits just above the floor and stays in, while the one set above sits on the floor
  // and is dropped; each lands on a different model state.
  macro.m_model[0].state[1].stream[2].mixture[0].weight = -11.49f;
  const std::vector<float> features = randomFeatures(30, 39, 4);
  viterbiClass v(0, 5);
  for (int t = 0; t < 30; ++t) {
    const float* frame = features.data() + t * 39;
    for (int m = 0; m < 5; ++m) {
      // stateNum counts the non-emitting entry and exit states as well, so stateNum - 2 emitting
      // states are indexed from 0.
      for (int s = 0; s < macro.m_model[m].stateNum - 2; ++s) {
        // ASSERT stops at the first mismatch instead of reporting up to 30 × 5 × 3 failures.
        ASSERT_EQ(floatBits(v.stateProb(frame, macro, m, s)), floatBits(referenceStateProb(frame, macro, m, s)));
        for (int k = 0; k < 3; ++k) {
          ASSERT_EQ(floatBits(gaussLogProb(frame, macro, m, s, k, 1)),
                    floatBits(referenceGaussLogProb(frame, macro, m, s, k, 1)));
        }
      }
    }
  }
}

// The cache holds one row per model and state. The same row for the same slot is a hit. Another
// state or model is a new evaluation, making 3. Row 1 on slot (0, 1) replaces row 0, so the count
// goes to 4, and asking for row 0 again recomputes it (5) with the same value. After
// clearStateProbCache the next call evaluates again (6).
TEST(viterbiCache, OneEvaluationPerModelStateAndRow) {
  macroClass macro;
  buildModelSet(macro, {.modelNum = 2, .streamNum = 1, .streamWidth = 2, .emittingStates = {3}, .seed = 3});
  const std::vector<float> features = randomFeatures(3, 2, 8);
  const float* row0 = features.data();
  const float* row1 = features.data() + 2;
  viterbiClass v(0, 2);
  // The lambda reads the counter at each call, not when it is defined.
  auto evaluations = [&] { return v.m_stats.stateEvaluations; };
  const float first = v.stateProb(row0, macro, 0, 1);
  EXPECT_EQ(evaluations(), 1u);
  EXPECT_EQ(v.stateProb(row0, macro, 0, 1), first);
  EXPECT_EQ(evaluations(), 1u);
  v.stateProb(row0, macro, 0, 2);  // another state
  v.stateProb(row0, macro, 1, 1);  // another model
  EXPECT_EQ(evaluations(), 3u);
  v.stateProb(row1, macro, 0, 1);  // another row replaces the entry
  EXPECT_EQ(evaluations(), 4u);
  EXPECT_EQ(v.stateProb(row0, macro, 0, 1), first);
  EXPECT_EQ(evaluations(), 5u);
  v.clearStateProbCache();
  v.stateProb(row0, macro, 0, 1);
  EXPECT_EQ(evaluations(), 6u);
}

// The net is null start → w0 → null end, and w0 uses model 0 alone. An entry cached beforehand for
// model 2 must be recomputed after viterbiSearch, so the search empties the whole cache, not only
// the entries it used.
TEST(viterbiCache, SearchEmptiesTheCache) {
  SearchCase c;
  buildModelSet(c.macro, {.modelNum = 3, .streamNum = 1, .streamWidth = 2, .emittingStates = {1}, .seed = 3});
  c.dict.m_pronDict = {{"w0", {0}}};
  c.setNet({{-1, -1, 0}, {{0, 2}, {2, 1}}, {}});
  c.vecSize = 2;
  c.frameNum = 3;
  c.features = randomFeatures(3, 2, 8);
  viterbiClass v(10, 3);
  // Model 2 appears in no pronunciation, so the search itself never asks for this entry; only a
  // clearing can drop it.
  v.stateProb(c.row(0), c.macro, 2, 0);  // a model the net does not use
  v.viterbiSearch(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, c.frameNum, 2, c.macro, 1e30f, 0);
  const uint64_t before = v.m_stats.stateEvaluations;
  v.stateProb(c.row(0), c.macro, 2, 0);
  EXPECT_EQ(v.m_stats.stateEvaluations, before + 1);
}

// A search over the whole matrix, a second over a slice of it on the same object, then
// alignments over the slice's frames counted both ways: all as on fresh objects.
TEST(viterbiCache, SliceSearchLeavesNoStaleLikelihoods) {
  SearchCase c;
  buildLayeredCase(c, 3);
  const int begin = 17;
  const int sliceFrames = 20;
  // The first frame seeds one candidate per successor entry of the start node, and candidateNum
  // may not be smaller; the extra 30 leave room beyond the seeds.
  const int candidateNum = static_cast<int>(c.net.m_node[0].successors.size()) + 30;
  viterbiClass shared(candidateNum * 4, c.macro.m_modelNum);
  // Swallows the search's printed warnings, such as a full arena with a beam of 20.
  StdoutCapture quiet;
  shared.viterbiSearch(c.net, c.dict.m_pronDict, c.features.data(), c.vecSize, c.frameNum, candidateNum, c.macro,
                       20.0f, 0);
  // Row 0 of the slice is row 17 of the matrix. A likelihood kept from the first search for a row
  // position would belong to other data here.
  const float* slice = c.row(begin);
  const int n = shared.viterbiSearch(c.net, c.dict.m_pronDict, slice, c.vecSize, sliceFrames, candidateNum, c.macro,
                                     20.0f, 0);
  viterbiClass fresh(candidateNum * 4, c.macro.m_modelNum);
  // A fresh object on the same slice sets the expected count and, below, every score by bit
  // pattern.
  ASSERT_EQ(fresh.viterbiSearch(c.net, c.dict.m_pronDict, slice, c.vecSize, sliceFrames, candidateNum, c.macro, 20.0f, 0), n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(floatBits(shared.m_candidate[i]->score), floatBits(fresh.m_candidate[i]->score));

  for (int m = 0; m < c.macro.m_modelNum; ++m) {
    // Frames 0..19 number the slice's frames from the slice start, and 17..36 number them from the
    // matrix start; 3..9 is a short range that lies inside both searches. Each range is checked
    // for every model.
    for (const auto& [from, to] : {std::pair{0, sliceFrames - 1}, {begin, begin + sliceFrames - 1}, {3, 9}}) {
      // Created inside the loop, so its cache starts empty for each check.
      viterbiClass alone(0, c.macro.m_modelNum);
      const float expected = alone.modelProb(c.features.data(), c.vecSize, from, to, c.macro, m, c.frameNum);
      ASSERT_EQ(floatBits(shared.modelProb(c.features.data(), c.vecSize, from, to, c.macro, m, c.frameNum)),
                floatBits(expected))
          << "model " << m << " frames " << from << " to " << to;
    }
  }
}

// The score of a monotone path through states 0..2, rounded like the alignment.
float pathScore(const std::vector<int>& states, const float* features, int vecSize, int first,
                const macroClass& macro, int model) {
  // transp row and column 0 is the entry state, so emitting state s sits at index s + 1.
  const auto& a = macro.m_model[model].transp;
  // The path starts in state 0 at its first frame with no entry transition, and it adds no exit
  // transition at the end, matching ThreeFramesGiveTheOnlyPath.
  float score = referenceStateProb(features + first * vecSize, macro, model, 0);
  for (size_t t = 1; t < states.size(); ++t) {
    const int from = states[t - 1];
    const int to = states[t];
    const float b = referenceStateProb(features + (first + static_cast<int>(t)) * vecSize, macro, model, to);
    // Operand order b + (score + a) is kept because float addition is not associative and the
    // comparison is by bits.
    score = b + (score + a[from + 1][to + 1]);
  }
  return score;
}

// Extends path to length n, each step staying or moving up one state and never past 2, and keeps
// the paths that end in state 2. For n = 4 from {0} that is 0012, 0112 and 0122.
void allPaths(int n, std::vector<int>& path, std::vector<std::vector<int>>& out) {
  if (static_cast<int>(path.size()) == n) {
    if (path.back() == 2) out.push_back(path);
    return;
  }
  for (int step : {0, 1}) {
    if (path.back() + step > 2) continue;
    path.push_back(path.back() + step);
    allPaths(n, path, out);
    path.pop_back();
  }
}

// Three frames through three emitting states allow only the path 0, 1, 2 over frames 4..6, summed
// left to right with both inner transitions.
TEST(viterbiModelProb, ThreeFramesGiveTheOnlyPath) {
  macroClass macro;
  buildModelSet(macro, {.modelNum = 2, .streamNum = 2, .streamWidth = 3, .emittingStates = {3}, .mixtureNum = 2,
                        .seed = 12});
  const std::vector<float> features = randomFeatures(10, 6, 5);
  const auto& a = macro.m_model[1].transp;
  // Row 4 of 6-wide rows (two streams of three).
  const float* x = features.data() + 4 * 6;
  const float expected = (((referenceStateProb(x, macro, 1, 0) + a[1][2]) + referenceStateProb(x + 6, macro, 1, 1)) +
                          a[2][3]) +
                         referenceStateProb(x + 12, macro, 1, 2);
  viterbiClass v(0, 2);
  EXPECT_EQ(floatBits(v.modelProb(features.data(), 6, 4, 6, macro, 1, 10)), floatBits(expected));
}

// For path lengths 4 to 8, starting at row 2 (the last row used is 9 of 12), the alignment must
// equal the maximum over every enumerated monotone path, bit for bit.
TEST(viterbiModelProb, BestOfAllMonotonePaths) {
  macroClass macro;
  buildModelSet(macro, {.modelNum = 3, .streamNum = 1, .streamWidth = 4, .emittingStates = {3}, .mixtureNum = 3,
                        .seed = 14});
  const std::vector<float> features = randomFeatures(12, 4, 6);
  viterbiClass v(0, 3);
  for (int n = 4; n <= 8; ++n) {
    for (int model = 0; model < 3; ++model) {
      std::vector<std::vector<int>> paths;
      std::vector<int> path = {0};
      allPaths(n, path, paths);
      // Any lower start works because every n ≥ 3 has at least one path.
      float best = -1e30f;
      for (const std::vector<int>& p : paths) best = std::max(best, pathScore(p, features.data(), 4, 2, macro, model));
      EXPECT_EQ(floatBits(v.modelProb(features.data(), 4, 2, 2 + n - 1, macro, model, 12)), floatBits(best))
          << "n " << n << " model " << model;
    }
  }
}

// A range shorter than the three emitting states warns and returns -1e10, including a reversed
// range (length -1) and a negative one. The length check comes before the frame bounds check, so
// -5..-4 only warns while -1..2 is fatal. Frames past frameNum and model indices outside the set
// are fatal.
TEST(viterbiModelProb, ShortRangesWarnAndOutsideFramesAreFatal) {
  macroClass macro;
  buildModelSet(macro, {.modelNum = 2, .streamNum = 1, .streamWidth = 2, .emittingStates = {3}, .seed = 1});
  const std::vector<float> features = randomFeatures(6, 2, 2);
  viterbiClass v(0, 2);
  struct shortCase {
    int from, to;
    std::string warning;
  };
  const shortCase shortCases[] = {
      {2, 3, "Warning in viterbiClass::modelProb: modelIdx=1, frameId1=2, frameId2=3, frameNum=2<MAX_STATE_NUM=3\n"},
      {4, 2, "Warning in viterbiClass::modelProb: modelIdx=1, frameId1=4, frameId2=2, frameNum=-1<MAX_STATE_NUM=3\n"},
      {-5, -4, "Warning in viterbiClass::modelProb: modelIdx=1, frameId1=-5, frameId2=-4, frameNum=2<MAX_STATE_NUM=3\n"},
  };
  for (const shortCase& c : shortCases) {
    StdoutCapture out;
    EXPECT_EQ(v.modelProb(features.data(), 2, c.from, c.to, macro, 1, 6), -1e10f);
    EXPECT_EQ(out.finish(), c.warning);
  }
  struct fatalCase {
    int from, to, model;
    std::string message;
  };
  const fatalCase fatalCases[] = {
      {-1, 2, 1,
       "Error in viterbiClass::modelProb: modelIdx=1, frames -1 to 2 outside the 6 frames of the features "
       "(line # of file lib\\viterbi)"},
      {3, 6, 0,
       "Error in viterbiClass::modelProb: modelIdx=0, frames 3 to 6 outside the 6 frames of the features "
       "(line # of file lib\\viterbi)"},
      {0, 5, 2, "Error in viterbiClass::modelProb: modelIdx=2 outside [0, 1] (line # of file lib\\viterbi)"},
      {0, 5, -1, "Error in viterbiClass::modelProb: modelIdx=-1 outside [0, 1] (line # of file lib\\viterbi)"},
  };
  for (const fatalCase& c : fatalCases) {
    // Masking turns the source line number into "#" so that the text can be compared as a whole.
    EXPECT_EQ(withLineNumbersMasked(fatalMessage([&] { v.modelProb(features.data(), 2, c.from, c.to, macro, c.model, 6); })),
              c.message);
  }
  // The same object still aligns a valid six-frame range to a real score after the refused calls.
  EXPECT_NE(v.modelProb(features.data(), 2, 0, 5, macro, 1, 6), -1e10f);
}

}  // namespace
