/*
 * Tests pf2pitch, which turns one ACF or AMDF row into a pitch in semitones and an optional
 * clarity within the lag limits. It also tests pf2candidates, which lists the lags one row offers
 * to the path search. pulseRow builds rows from pulse trains with a known period. Hand-made 40-lag
 * rows pin how clarity and pitch behave at the edges of the lag range. An unknown pfType must end
 * with a fatal message, captured here by fatalMessage.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "pitch.h"
#include "fatalMessage.h"
#include "pitchTestSupport.h"
#include "semitone.h"

using namespace pitchtest;
using testsupport::fatalMessage;

namespace {

using ints = std::vector<int>;
using floats = std::vector<float>;

// Default parameters with the lag limits wave2pitch sets at 16000 Hz: 15 .. 319.
ptParam withLagLimits(int pfType) {
  ptParam prm = defaultParam(16000, pfType);
  prm.minLag = 15;
  prm.maxLag = 319;
  return prm;
}

// One pulse of 1000 every period samples in a 640-sample frame, as its ACF or AMDF row.
floats pulseRow(int period, int pfType) {
  ints frame(640, 0);
  // Pulses fall at 0, period, 2 * period and so on, so the row's best lag is the period.
  for (int i = 0; i < 640; i += period) frame[i] = 1000;
  floats row(320);
  if (pfType == 1) {
    // pfType 1 is the ACF row (method 1 with mean removal); otherwise an AMDF row with method 2.
    frame2acf(frame.data(), 640, row.data(), 320, 1, 1);
  } else {
    frame2amdf(frame.data(), 640, row.data(), 320, 2);
  }
  return row;
}

}  // namespace

TEST(pf2pitch, PulseTrains) {
  struct row {
    int period;
    float frequency;
  };
  for (const row r : {row{80, 200.0f}, row{100, 160.0f}}) {
    for (int pfType = 0; pfType <= 1; ++pfType) {
      SCOPED_TRACE(::testing::Message() << "period " << r.period << " type " << pfType);
      floats pf = pulseRow(r.period, pfType);
      float clarity = -1;
      // At 16000 Hz a period of 80 samples is 200 Hz and one of 100 is 160 Hz, and the pitch must
      // equal the exact semitone value.
      EXPECT_EQ(pf2pitch(pf.data(), 320, withLagLimits(pfType), &clarity), freq2semitone(r.frequency));
      EXPECT_GT(clarity, 0.8f);
      EXPECT_LE(clarity, 1.0f);
      // A null clarity pointer is accepted and leaves the pitch unchanged.
      EXPECT_EQ(pf2pitch(pf.data(), 320, withLagLimits(pfType), nullptr), freq2semitone(r.frequency));
    }
  }
}

TEST(pf2pitch, ClarityAndRangeEdges) {
  struct row {
    const char* name;
    int pfType;
    floats pf;
    int minLag, maxLag;
    float pitch, clarity;
  };
  // 16000 / lag as semitones
  auto at = [](int lag) { return freq2semitone(16000.0f / static_cast<float>(lag)); };
  // The rows are built so each hits one edge. silentLagZero has 0 at lag 0. peakAboveLagZero has 5
  // at lag 20, above the 1 at lag 0. allNegative has its best value, -0.5 at lag 25, still below
  // zero. rising is an AMDF with no valley, so the pitch falls at lo 5 and the expected clarity is
  // 1 - 5/39 from its values at lags 5 and 39. lateTurn falls until lag 29, so nothing turns
  // inside 5..20.
  floats silentLagZero(40, 0), peakAboveLagZero(40, 0), allNegative(40, -1), rising(40), lateTurn(40);
  silentLagZero[20] = 5;
  peakAboveLagZero[0] = 1;
  peakAboveLagZero[20] = 5;
  allNegative[0] = 10;
  allNegative[25] = -0.5f;
  std::iota(rising.begin(), rising.end(), 0.0f);
  for (int k = 0; k < 40; ++k) lateTurn[k] = k < 30 ? 100.0f - k : 40.0f + k;
  const row rows[] = {
      {"lag-0 value 0", 1, silentLagZero, 5, 39, at(20), 0},
      {"best above lag 0", 1, peakAboveLagZero, 5, 39, at(20), 0},
      {"negative best raised to 0", 1, allNegative, 5, 39, at(25), 0},
      {"AMDF rising to the end uses lo", 0, rising, 5, 39, at(5), 1 - 5.0f / 39.0f},
      {"turn beyond hi", 1, lateTurn, 5, 20, 0, 0},
      {"hi below lo", 0, rising, 10, 8, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ptParam prm = withLagLimits(r.pfType);
    prm.minLag = r.minLag;
    prm.maxLag = r.maxLag;
    float clarity = -1;
    // EXPECT_EQ on floats demands the exact semitone and clarity, not an approximation.
    EXPECT_EQ(pf2pitch(r.pf.data(), 40, prm, &clarity), r.pitch);
    EXPECT_EQ(clarity, r.clarity);
  }
}

TEST(pf2pitch, UnknownTypeIsFatal) {
  ptParam prm = withLagLimits(1);
  prm.pfType = 3;
  floats pf(320, 1);
  // fatalMessage returns the text the failing call reports, including its fixed source location.
  std::string message = fatalMessage([&] { pf2pitch(pf.data(), 320, prm, nullptr); });
  EXPECT_EQ(message, "Unknown ptParam.pfType=3 (line 550 of file lib\\audio)");
}

TEST(pf2candidates, EveryLagOfTheRangeWithTheAcfDefaults) {
  floats pf = pulseRow(80, 1);
  ints lags(320, -1);
  // With the ACF defaults every lag from 15 through 319 is a candidate, 319 - 15 + 1 = 305 of
  // them, in ascending order.
  ASSERT_EQ(pf2candidates(pf.data(), 320, defaultParam(16000, 1), lags.data()), 305);
  ints expected(305);
  std::iota(expected.begin(), expected.end(), 15);
  EXPECT_EQ(ints(lags.begin(), lags.begin() + 305), expected);
}

TEST(pf2candidates, OnlyTheValleysOrPeaksInRange) {
  // Valleys (AMDF) or peaks (ACF) at 10, 50, 100 and 200; minPitch 50 puts hi at lag 109.
  for (int pfType = 0; pfType <= 1; ++pfType) {
    SCOPED_TRACE(pfType);
    floats pf(320, pfType == 0 ? 10.0f : 0.0f);
    for (int lag : {10, 50, 100, 200}) pf[lag] = pfType == 0 ? 0.0f : 10.0f;
    ptParam prm = defaultParam(16000, pfType);
    // With dpUseLocalOptim only valleys (AMDF) or peaks (ACF) count; lag 10 is below minLag 15 and
    // lag 200 lies beyond lag 109, leaving 50 and 100.
    prm.dpUseLocalOptim = 1;
    prm.minPitch = 50;
    ints lags(320, -1);
    int count = pf2candidates(pf.data(), 320, prm, lags.data());
    EXPECT_EQ(ints(lags.begin(), lags.begin() + count), (ints{50, 100}));
  }
}

TEST(pf2candidates, UnknownTypeIsFatalWithLocalOptima) {
  ptParam prm = defaultParam(16000, 0);
  prm.pfType = 3;
  floats pf(320, 1);
  ints lags(320);
  // The unknown type is reached only on the local-optimum path, which the AMDF defaults select.
  std::string message = fatalMessage([&] { pf2candidates(pf.data(), 320, prm, lags.data()); });
  EXPECT_EQ(message, "Unknown ptParam.pfType=3 (line 691 of file lib\\audio)");
}
