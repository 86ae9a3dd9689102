/*
 * Tests the end-point helpers. These are the integer median, minimum and Lomuto partition;
 * per-frame volumes as summed absolute deviation from the median; thresholds from the smallest and
 * largest volume; and hysteresis speech flags turned into segment end points. Fixed cases pin
 * exact values. Seeded NoiseSource loops check partitions against sorting and check speechFlags
 * against literalFlags, a direct transcription of the walking rule. endPoints chains speechFlags
 * and speechEndPoints and trims the buffer to the count returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "epdByVolTh.h"
#include "intVec.h"
#include "signalGenerators.h"

using namespace epdpitch;
using testsupport::NoiseSource;

namespace {

using ints = std::vector<int>;

// 512 values around the two middle ones, shuffled.
ints frameWithMiddles(int low, int high) {
  // The 255 values below low and the 255 from high up put low and high at sorted indices 255 and
  // 256, the two middles.
  ints v;
  for (int i = 0; i < 255; ++i) v.push_back(low - 1 - i % 7);
  v.push_back(low);
  v.push_back(high);
  for (int i = 0; i < 255; ++i) v.push_back(high + i % 5);
  NoiseSource noise(9);
  // A Fisher-Yates shuffle with a fixed seed, so every run sees the same order.
  for (size_t i = v.size() - 1; i > 0; --i) std::swap(v[i], v[noise.next() % (i + 1)]);
  return v;
}

TEST(intVecMedian, MeanOfTheMiddleValuesTruncatesTowardZero) {
  ints v = frameWithMiddles(10, 13);
  // (10 + 13) / 2 = 11.5 gives 11, and (-13 - 10) / 2 = -11.5 gives -11, toward zero rather than
  // down.
  EXPECT_EQ(intVecMedian(v.data(), 512), 11);
  v = frameWithMiddles(-13, -10);
  EXPECT_EQ(intVecMedian(v.data(), 512), -11);
  ints odd = {9, -4, 7, 3, 100};
  EXPECT_EQ(intVecMedian(odd.data(), 5), 7);
  ints constant(512, -3);
  EXPECT_EQ(intVecMedian(constant.data(), 512), -3);
  ints wide = {2147483647, 2147483646};
  // The true mean 2147483646.5 truncates to 2147483646, though the two values' sum does not fit in
  // an int.
  EXPECT_EQ(intVecMedian(wide.data(), 2), 2147483646);
  EXPECT_EQ(intVecMedian(nullptr, 0), 0);
}

TEST(intVecMin, SmallestValueAndNothingReadWhenEmpty) {
  ints v = {4, -2, 9, -2};
  EXPECT_EQ(intVecMin(v.data(), 4), -2);
  EXPECT_EQ(intVecMin(v.data(), 1), 4);
  EXPECT_EQ(intVecMin(nullptr, 0), 0);
}

TEST(intVecPartition, LomutoAroundTheFirstElement) {
  struct partitionCase {
    ints in;
    int start, end;
    ints out;
    int pos;
  };
  // First case traced: with pivot 5, the smaller 3, 1 and 2 are swapped forward in turn, then the
  // pivot swaps with the last of them and lands at index 3.
  const partitionCase cases[] = {
      {{5, 3, 8, 1, 9, 2}, 0, 5, {2, 3, 1, 5, 9, 8}, 3},
      {{9, 4, 6, 2, 7, 0}, 1, 4, {9, 2, 4, 6, 7, 0}, 2},  // only the range moves
      {{7, 7, 7}, 0, 2, {7, 7, 7}, 0},                    // equal values stay behind the pivot
      {{9, 1, 2}, 0, 2, {2, 1, 9}, 2},
      {{1, 5, 3}, 0, 2, {1, 5, 3}, 0},
      {{4, 8}, 1, 1, {4, 8}, 1},
  };
  for (const partitionCase& c : cases) {
    ints v = c.in;
    int pos = -1;
    intVecPartition(v.data(), c.start, c.end, &pos);
    EXPECT_EQ(v, c.out);
    EXPECT_EQ(pos, c.pos);
  }
  NoiseSource noise(3);
  for (int round = 0; round < 200; ++round) {
    ints v(1 + noise.next() % 40);
    // Values from -4 to 4 give many duplicates, which must end at or after the pivot.
    for (int& x : v) x = static_cast<int>(noise.next() % 9) - 4;
    ints sorted = v;
    std::sort(sorted.begin(), sorted.end());
    const int pivot = v[0];
    int pos = -1;
    intVecPartition(v.data(), 0, static_cast<int>(v.size()) - 1, &pos);
    ASSERT_EQ(v[pos], pivot);
    for (int i = 0; i < pos; ++i) ASSERT_LT(v[i], pivot);
    for (size_t i = pos; i < v.size(); ++i) ASSERT_GE(v[i], pivot);
    std::sort(v.begin(), v.end());
    ASSERT_EQ(v, sorted);
  }
}

TEST(frameVolumes, MedianDeviationOfEveryWholeFrame) {
  const epdVolThParam prm;
  // 16000 samples hold 1 + (16000 - 512) / 320 = 49 whole frames; 511 samples hold none.
  EXPECT_EQ(frameVolumes(ints(16000, 5).data(), 16000, prm).size(), 49u);
  EXPECT_TRUE(frameVolumes(ints(511, 5).data(), 511, prm).empty());
  // Frame 0 holds 512 samples of +-100 around the median 0; frame 1 starts at 320 and holds 192
  // of them and 320 zeros, so its median is 0 too.
  ints wave(832, 0);
  for (int i = 0; i < 512; ++i) wave[i] = i % 2 ? -100 : 100;
  // Frame 0 sums 512 * 100 = 51200, and frame 1 sums 192 * 100 = 19200 because its zeros lie on
  // the median.
  EXPECT_EQ(frameVolumes(wave.data(), 832, prm), (ints{51200, 19200}));
  ints middles = frameWithMiddles(10, 13);
  ints expected = {0};
  // This frame's median is 11, as the median test above shows.
  for (int x : middles) expected[0] += std::abs(x - 11);
  EXPECT_EQ(frameVolumes(middles.data(), 512, prm), expected);
}

TEST(volThresholdsOf, FactorsOfTheSmallestBoundedByTheLargest) {
  struct thresholdCase {
    int min, max, volTh1, volTh2;
  };
  // The rows fit volTh1 = 10 times the smallest, held between max / 128 and max / 8, with volTh2
  // twice that. In row one, 100 rises to 1000000 / 128 = 7812; in row two, 50000 falls to 60000 /
  // 8 = 7500.
  const thresholdCase cases[] = {
      {10, 1000000, 7812, 15624}, {5000, 60000, 7500, 15000}, {1000, 100000, 10000, 20000},
      {0, 0, 0, 0},               {0, 1000, 7, 14},           {100, 10000, 1000, 2000},
  };
  const epdVolThParam prm;
  for (const thresholdCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << ", " << c.max);
    volThresholds th = volThresholdsOf(c.min, c.max, prm);
    EXPECT_EQ(th.volTh1, c.volTh1);
    EXPECT_EQ(th.volTh2, c.volTh2);
  }
}

ints endPoints(const ints& volumes, volThresholds th, int capacity = 1000) {
  ints ep(capacity);
  ep.resize(speechEndPoints(speechFlags(volumes, th), ep.data(), capacity));
  return ep;
}

TEST(speechFlags, HysteresisAndEndPoints) {
  struct flagCase {
    const char* name;
    ints volumes;
    volThresholds th;
    ints ep;
  };
  // First case traced: frames 2 and 5 reach volTh2. From frame 2 the walks take frames 1 (1500)
  // and 3 (1200) and stop at 100 and 900, while frame 5 stays alone.
  const flagCase cases[] = {
      {"both walks, frame 4 below volTh1", {100, 1500, 10000, 1200, 900, 2500, 100}, {1000, 2000}, {1, 3, 5, 5}},
      {"speech in the first and last frame", {5000, 10, 10, 5000}, {1000, 2000}, {0, 0, 3, 3}},
      {"speech everywhere", {3000, 1500, 2000, 1000, 2500}, {1000, 2000}, {0, 4}},
      {"walks reach both ends", {1000, 1000, 2000, 1000, 1000}, {1000, 2000}, {0, 4}},
      {"no speech", {100, 1999, 1500}, {1000, 2000}, {}},
      {"digital silence", {0, 0, 0, 0}, {0, 0}, {}},
      {"a silent frame never joins", {0, 5, 0, 5, 0}, {0, 0}, {1, 1, 3, 3}},
      {"walks stop at silence", {0, 0, 20, 0, 3}, {0, 10}, {2, 2}},
      {"no frames", {}, {0, 0}, {}},
  };
  for (const flagCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(endPoints(c.volumes, c.th), c.ep);
  }
}

// The rule as stated: every walk goes on until a frame below volTh1 (or of volume 0), the
// backward walks for every start in frame order, then the forward ones.
std::vector<unsigned char> literalFlags(const ints& v, volThresholds th) {
  const int n = static_cast<int>(v.size());
  std::vector<unsigned char> s(n);
  // v[i] > 0 keeps a zero volume out even when a threshold is 0.
  for (int i = 0; i < n; ++i) s[i] = v[i] > 0 && v[i] >= th.volTh2;
  auto joins = [&](int i) { return v[i] > 0 && v[i] >= th.volTh1; };
  // Backward walks run first over frames that only volTh2 flagged; forward walks then also see
  // frames the backward walks added.
  for (int i = 0; i + 1 < n; ++i) {
    if (!s[i] && s[i + 1]) {
      for (int j = i; j >= 0 && joins(j); --j) s[j] = 1;
    }
  }
  for (int i = 1; i < n; ++i) {
    if (!s[i] && s[i - 1]) {
      for (int j = i; j < n && joins(j); ++j) s[j] = 1;
    }
  }
  return s;
}

TEST(speechFlags, SamePathsAsTheLiteralWalks) {
  NoiseSource noise(17);
  for (int round = 0; round < 2000; ++round) {
    ints v(noise.next() % 60);
    // Volumes and thresholds are all multiples of 500 with volTh2 >= volTh1, so volumes often
    // equal a threshold and the >= ties are exercised.
    for (int& x : v) x = static_cast<int>(noise.next() % 6) * 500;  // 0 .. 2500
    volThresholds th{static_cast<int>(noise.next() % 3) * 500, 0};
    th.volTh2 = th.volTh1 + static_cast<int>(noise.next() % 3) * 500;
    ASSERT_EQ(speechFlags(v, th), literalFlags(v, th)) << "round " << round;
  }
}

TEST(speechEndPoints, ManySegmentsAndWholePairsWithinTheCapacity) {
  ints bursts;
  // Burst k sets frames 4k+1 and 4k+2 between zero frames, giving exactly one segment each.
  for (int k = 0; k < 15; ++k) bursts.insert(bursts.end(), {0, 5000, 5000, 0});
  const volThresholds th{1000, 2000};
  ints all = endPoints(bursts, th);
  ASSERT_EQ(all.size(), 30u);
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(all[2 * k], 4 * k + 1);
    EXPECT_EQ(all[2 * k + 1], 4 * k + 2);
  }
  // Capacities 6 and 7 both store three pairs; the seventh slot keeps its -7 rather than half a
  // pair.
  for (int capacity : {6, 7}) {
    ints ep(capacity + 1, -7);
    EXPECT_EQ(speechEndPoints(speechFlags(bursts, th), ep.data(), capacity), 6) << capacity;
    EXPECT_EQ(ints(ep.begin(), ep.begin() + 6), ints(all.begin(), all.begin() + 6));
    EXPECT_EQ(ep[6], -7);
  }
  ints none = {-7};
  // Capacity 1 fits no pair, so 0 is returned and nothing is written.
  EXPECT_EQ(speechEndPoints(speechFlags(bursts, th), none.data(), 1), 0);
  EXPECT_EQ(none[0], -7);
}

}  // namespace
