/*
 * Checks pitchPathDp, the dynamic-programming choice of one lag per frame, and also medianFilter
 * and nonZeroMedian. candidateRun owns hand-built candidate frames in the form pitchPathDp takes.
 * After choose runs, the tests read back each frame's chosen lag and each candidate's accumulated
 * cost and back pointer. pathParam starts from the 16 kHz defaults, so pitchOfLag converts lags at
 * that same rate. The random test checks every output, bit for bit, against referencePitchPath on
 * the same frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "pitch.h"
#include "pitchPathReference.h"
#include "fatalMessage.h"
#include "pitchTestSupport.h"

using namespace pitchtest;
using testsupport::fatalMessage;
using testsupport::referenceFrame;
using testsupport::referencePitchPath;

namespace {

using floats = std::vector<float>;
using ints = std::vector<int>;

// A candidate as the tests write it; pf is double so that single-precision steps inside
// pitchPathDp can be probed.
struct lagValue {
  int lag;
  double pf;
};

// Frames of candidates owned by the test, in the caller's form of pitchPathDp.
class candidateRun {
 public:
  // Each inner vector is fully filled before its data() is taken for the frame. Pushing more
  // candidates into an inner vector afterwards could reallocate it and leave that frame's pointer
  // dangling.
  explicit candidateRun(const std::vector<std::vector<lagValue>>& frames) : m_storage(frames.size()) {
    for (size_t t = 0; t < frames.size(); ++t) {
      for (const lagValue& c : frames[t]) m_storage[t].push_back({c.lag, c.pf, -2, -1});
      m_frames.push_back({static_cast<int>(m_storage[t].size()), -1, m_storage[t].data()});
    }
  }
  floats choose(const ptParam& prm) {
    floats pitch(m_frames.size(), -1);
    pitchPathDp(m_frames.data(), static_cast<int>(m_frames.size()), prm, pitch.data());
    return pitch;
  }
  ints chosenLags() const {
    ints lags;
    for (const pitchFrame& f : m_frames) lags.push_back(f.chosenLag);
    return lags;
  }
  const pitchCandidate& candidate(int t, int i) const { return m_storage[t][i]; }

 private:
  std::vector<std::vector<pitchCandidate>> m_storage;
  std::vector<pitchFrame> m_frames;
};

// Defaults are built for pfType 0 or 1 only, and the raw pfType is written afterwards. A value
// that ptParamSet would reject therefore still reaches pitchPathDp.
ptParam pathParam(int pfType, float pfWeight, float indexDiffWeight, int dpMethod, int order) {
  ptParam prm = defaultParam(16000, pfType == 0 ? 0 : 1);
  prm.pfType = pfType;
  prm.pfWeight = pfWeight;
  prm.indexDiffWeight = indexDiffWeight;
  prm.dpMethod = dpMethod;
  prm.dpPosDiffOrder = order;
  return prm;
}

// Semitone number of 16000 / lag Hz, with 440 Hz at 69. Lag 200 is 80 Hz, about 39.49.
float pitchOfLag(int lag) {
  return static_cast<float>(12 * std::log2(16000.0 / lag / 440) + 69);
}

uint32_t bitsOf(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

}  // namespace

TEST(pitchPathDp, StaysOnTheBetterLagRatherThanJumping) {
  // At distance weight 1, a jump between 100 and 200 costs 100, more than either score. Each path
  // stays put, and 200 wins with 12 + 12 = 24.
  candidateRun run({{{100, 10}, {200, 12}}, {{100, 10}, {200, 12}}});
  floats pitch = run.choose(pathParam(1, 1, 1, 1, 1));
  EXPECT_EQ(run.chosenLags(), (ints{200, 200}));
  EXPECT_EQ(run.candidate(1, 1).cumCost, 24);
  EXPECT_EQ(run.candidate(1, 1).back, 1);
  EXPECT_EQ(run.candidate(1, 0).cumCost, 20);  // staying on 100 beats 12 - 100
  EXPECT_EQ(run.candidate(0, 0).back, -1);
  EXPECT_EQ(pitch, (floats{pitchOfLag(200), pitchOfLag(200)}));
}

TEST(pitchPathDp, OneFrameTakesTheBestWeightedValue) {
  // pfType 0 takes the lowest weighted value, the first of the equal 120 and 160. pfType 1 takes
  // the highest, 140, whose cost is 5 * 2 = 10 under either type.
  for (int pfType = 0; pfType <= 1; ++pfType) {
    candidateRun run({{{100, 3}, {120, 1}, {140, 5}, {160, 1}}});
    run.choose(pathParam(pfType, 2, 1, 1, 1));
    EXPECT_EQ(run.chosenLags(), ints{pfType == 0 ? 120 : 140});
    EXPECT_EQ(run.candidate(0, 2).cumCost, 10);
  }
}

TEST(pitchPathDp, TiesGoToTheFirstPosition) {
  // Both first-frame candidates reach 110 at 5 - 10 = -5, and the earlier one becomes the back
  // pointer.
  candidateRun scores({{{100, 5}, {120, 5}}, {{110, 1}}});
  scores.choose(pathParam(1, 1, 1, 1, 1));
  EXPECT_EQ(scores.candidate(1, 0).back, 0);
  EXPECT_EQ(scores.chosenLags(), (ints{100, 110}));

  candidateRun ends({{{100, 7}, {120, 7}}});
  ends.choose(pathParam(0, 1, 1, 1, 1));
  EXPECT_EQ(ends.chosenLags(), ints{100});
}

TEST(pitchPathDp, TheEndBestIsHeldInSinglePrecision) {
  // Both later costs beat the float 1.0f the first leaves behind, though the second is the larger.
  const double tiny = std::ldexp(1.0, -40);
  candidateRun run({{{100, 1.0}, {110, 1.0 + 2 * tiny}, {120, 1.0 + tiny}}});
  run.choose(pathParam(1, 1, 1, 1, 1));
  EXPECT_EQ(run.chosenLags(), ints{120});
}

TEST(pitchPathDp, LagDistances) {
  struct row {
    const char* name;
    int dpMethod, order;
    std::vector<std::vector<lagValue>> frames;
    ints chosen;
    double lastCost;
  };
  // Under pfType 1 a cost is the value minus the weighted distance raised to the power order. From
  // 130, lag 110 is reached at 25 - 20 = 5, against 0 - 10 from 100. Squaring turns that into 25 -
  // 400 against -100. Method 3 adds no distance, so 300 wins on its 6.
  const row rows[] = {
      // T[80] = 553 and T[100] = 515 tenths of a semitone
      {"tenths", 2, 1, {{{80, 0}}, {{100, 0}}}, {80, 100}, -38},
      {"tenths squared", 2, 2, {{{80, 0}}, {{100, 0}}}, {80, 100}, -38 * 38},
      {"distance", 1, 1, {{{100, 0}, {130, 25}}, {{110, 0}}}, {130, 110}, 5},
      {"squared distance", 1, 2, {{{100, 0}, {130, 25}}, {{110, 0}}}, {100, 110}, -100},
      {"no distance", 3, 2, {{{100, 5}, {300, 6}}, {{100, 0}}}, {300, 100}, 6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    candidateRun run(r.frames);
    run.choose(pathParam(1, 1, 1, r.dpMethod, r.order));
    EXPECT_EQ(run.chosenLags(), r.chosen);
    EXPECT_EQ(run.candidate(1, 0).cumCost, r.lastCost);
  }
}

TEST(pitchPathDp, TheScoreIsRoundedOnceFromTheExactJump) {
  // 700 * 311^2 = 67704700 needs 25 bits: as a float product it would become 67704704 and the
  // score 67704703 -> 67704704; rounded once, -1 + 67704700 gives 67704696.
  candidateRun run({{{5, -1}}, {{316, 0}}});
  // pfType 0 adds the weighted jump to the earlier -1 instead of subtracting it.
  run.choose(pathParam(0, 1, 700, 1, 2));
  EXPECT_EQ(run.candidate(1, 0).cumCost, 67704696.0);
}

TEST(pitchPathDp, UnknownTypeIsFatal) {
  candidateRun run({{{100, 1}}});
  std::string message = fatalMessage([&] { run.choose(pathParam(2, 1, 1, 1, 1)); });
  EXPECT_EQ(message, "Unknown ptParam.pfType=2 (line 869 of file lib\\audio)");
}

TEST(pitchPathLiteralReference, RandomRuns) {
  // The fixed seed makes each trial repeat with the same frames and settings.
  std::mt19937 rng(2024);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const float weights[] = {0, 1, 6, 388, 700, 12800, -1, -6, -700, 0.37f};
  for (int trial = 0; trial < 120; ++trial) {
    ptParam prm = pathParam(pick(0, 1), weights[pick(0, 9)], weights[pick(0, 9)], pick(1, 3), pick(1, 2));
    prm.pfLen = 400;
    const int frameCount = pick(1, trial < 100 ? 12 : 50);
    const int maxCandidates = trial % 3 == 0 ? 320 : 40;
    // Few distinct values make equal scores and equal accumulated costs common.
    const bool coarse = trial % 2 == 0;
    std::vector<std::vector<lagValue>> frames(frameCount);
    for (auto& frame : frames) {
      int count = pick(1, maxCandidates);
      // Lags are distinct, ascending and within 1..399, all below the pfLen of 400 set above.
      std::vector<int> lags(399);
      for (int k = 0; k < 399; ++k) lags[k] = k + 1;
      std::shuffle(lags.begin(), lags.end(), rng);
      lags.resize(count);
      std::sort(lags.begin(), lags.end());
      for (int lag : lags) {
        double pf = coarse ? pick(-3, 3) * 65536.0 : std::uniform_real_distribution<double>(-1048576, 1048576)(rng);
        // Each value passes through float, so it is exact in single precision.
        frame.push_back({lag, static_cast<double>(static_cast<float>(pf))});
      }
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " type " << prm.pfType << " weights "
                                      << prm.pfWeight << "/" << prm.indexDiffWeight << " method "
                                      << prm.dpMethod << " order " << prm.dpPosDiffOrder);
    std::vector<referenceFrame> reference(frameCount);
    for (int t = 0; t < frameCount; ++t) {
      for (const lagValue& c : frames[t]) reference[t].candidates.push_back({c.lag, c.pf, 0, 0});
    }
    floats expectedPitch;
    referencePitchPath(reference, prm, expectedPitch);

    candidateRun run(frames);
    floats pitch = run.choose(prm);
    for (int t = 0; t < frameCount; ++t) {
      ASSERT_EQ(run.chosenLags()[t], reference[t].chosenLag) << "frame " << t;
      ASSERT_EQ(bitsOf(pitch[t]), bitsOf(expectedPitch[t])) << "frame " << t;
      for (size_t i = 0; i < frames[t].size(); ++i) {
        ASSERT_EQ(run.candidate(t, static_cast<int>(i)).back, reference[t].candidates[i].back);
        ASSERT_EQ(run.candidate(t, static_cast<int>(i)).cumCost, reference[t].candidates[i].cumCost);
      }
    }
  }
}

// The rows show medians taken in place over order values, starting order / 2 before the centre.
// Only centres with order / 2 values on each side change. Even orders average the two middle
// values, so order 2 at index 2 gives (9 + 2) / 2 = 5.5. Medians come from the unfiltered values:
// order 3 at index 2 gives 8 from 9, 2, 8, not from the 2 just written. Orders below 2 leave the
// data as it is.
TEST(medianFilter, RunningMedians) {
  struct row {
    floats v;
    int order;
    floats filtered;
  };
  const row rows[] = {
      {{1, 9, 2, 8, 3}, 3, {1, 2, 8, 3, 3}},
      {{1, 9, 2, 8, 3}, 4, {1, 9, 5, 8, 3}},
      {{1, 9, 2, 8, 3}, 2, {1, 5, 5.5f, 5, 3}},
      {{1, 9, 2, 8, 3}, 1, {1, 9, 2, 8, 3}},
      {{1, 9, 2, 8, 3}, 6, {1, 9, 2, 8, 3}},
      {{1, 9, 2, 8, 3}, 0, {1, 9, 2, 8, 3}},
      {{1, 9, 2, 8, 3}, -3, {1, 9, 2, 8, 3}},
      {{1, 9, 2, 8, 3}, 5, {1, 9, 3, 8, 3}},
      {{}, 5, {}},
  };
  for (const row& r : rows) {
    floats v = r.v;
    medianFilter(v.data(), static_cast<int>(v.size()), r.order);
    EXPECT_EQ(v, r.filtered) << "order " << r.order;
  }
}

// Only the first n values count, and zeros are skipped: 60, 62, 64, 66 give (62 + 64) / 2 = 63,
// and n = 2 of 60, 62, 100 gives 61. With no nonzero value, or with n of 0 or less, the result is
// 0. The array is left unchanged.
TEST(nonZeroMedian, MedianOfTheVoicedValues) {
  struct row {
    floats v;
    int n;
    float median;
  };
  const row rows[] = {
      {{0, 60, 0, 62, 64, 66}, 6, 63},
      {{0, 5, 1, 3}, 4, 3},
      {{0, 0, 0}, 3, 0},
      {{}, 0, 0},
      {{7, 8}, -1, 0},
      {{60, 62, 100}, 2, 61},
      {{61.5f}, 1, 61.5f},
  };
  for (const row& r : rows) {
    floats copy = r.v;
    EXPECT_EQ(nonZeroMedian(copy.data(), r.n), r.median) << ::testing::PrintToString(r.v);
    EXPECT_EQ(copy, r.v);
  }
}
