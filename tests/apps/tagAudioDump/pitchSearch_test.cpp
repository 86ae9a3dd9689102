/*
 * Tests pitch searches that stretch a query to a series of lengths, compare each stretch with a
 * reference and report the best step. The fixture resamples a 100-value query to 150 values as the
 * reference and also keeps a copy offset by 4, so the right step and offset are known exactly.
 * pitchShiftSearch also fits an offset and prints each computed stretch, which stepLines rebuilds
 * with the same resampler and stream formatting. pitchStretchSearch compares without an offset and
 * prints nothing, and bestShiftSearch is tested directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "oldResample.h"
#include "pitchSearch.h"
#include "testSupport.h"
#include "toolExit.h"

using namespace oldUtility;
using testsupport::StdoutCapture;

namespace {

// A query of 100 values in [40, 56] and, as reference, the query stretched to 150 values plus
// an offset. All values stay in [32, 64), where adding and subtracting the offset 4 is exact,
// so the stretch 1.5 matches with distance 0.
class PitchSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    // i * 7 % 17 spreads the values over 40 to 56.
    for (int i = 0; i < 100; ++i) query[i] = 40 + (i * 7 % 17);
    linearResampleDouble(query.data(), 100, reference.data(), 150);
    shifted = reference;
    for (double& v : shifted) v += 4;
  }

  // The lines the shift search prints for one computed step, formatted by the stream.
  std::string stepLines(int step, int length) const {
    // The length is the query's 100 values times the step's ratio.
    std::vector<double> stretched(static_cast<size_t>(length));
    linearResampleDouble(query.data(), 100, stretched.data(), length);
    std::ostringstream out;
    out << "i = " << step << "\nnewPitch = ";
    for (double v : stretched) out << v << " ";
    out << "\n";
    return out.str();
  }

  double shiftSearch(const std::vector<double>& ref, double lowest, double highest, int steps, int method,
                     double bound = 1e9) {
    return pitchShiftSearch(query.data(), 100, ref.data(), static_cast<int>(ref.size()), lowest, highest, steps,
                            method, distances.data(), shifts.data(), work1.data(), work2.data(), bestStep, bound);
  }

  std::vector<double> query = std::vector<double>(100);
  std::vector<double> reference = std::vector<double>(150);
  std::vector<double> shifted;
  // The -5 prefill shows which slots a search left alone, and 8 slots exceed every step count
  // used.
  std::vector<double> distances = std::vector<double>(8, -5);
  std::vector<double> shifts = std::vector<double>(8, -5);
  std::vector<double> work1 = std::vector<double>(150);
  std::vector<double> work2 = std::vector<double>(150);
  int bestStep = 99;
};

}  // namespace

TEST_F(PitchSearchTest, ShiftSearchFindsTheStretchAndTheOffset) {
  for (int method : {1, 2}) {
    StdoutCapture out;
    // Four steps from 0.5 to 2.0 are ratios 0.5, 1, 1.5 and 2, so lengths 50, 100, 150 and 200.
    double best = shiftSearch(shifted, 0.5, 2.0, 4, method);
    EXPECT_EQ(out.finish(), stepLines(0, 50) + stepLines(1, 100) + stepLines(2, 150)) << method;
    EXPECT_EQ(best, 0.0) << method;
    EXPECT_EQ(bestStep, 2) << method;
    EXPECT_EQ(distances[2], 0.0);
    // The shift is the stretched query minus the reference: 4 below.
    EXPECT_EQ(shifts[2], -4.0);
    EXPECT_GT(distances[0], 0.0);
    EXPECT_GT(distances[1], 0.0);
    EXPECT_EQ(distances[3], 1e10) << "ratio 2.0 is longer than the reference";
    EXPECT_EQ(shifts[3], -5) << "not computed";
    EXPECT_EQ(distances[4], -5) << "beyond the steps";
  }
}

TEST_F(PitchSearchTest, TheBoundPerValueCutsOffDistantSteps) {
  StdoutCapture out;
  // Steps that pass the bound store 1e10 divided by their length, since distances are kept per
  // value.
  double best = shiftSearch(shifted, 0.5, 2.0, 4, 2, 1e-9);
  out.finish();
  EXPECT_EQ(best, 0.0);
  EXPECT_EQ(distances[0], 1e10 / 50);
  EXPECT_EQ(distances[1], 1e10 / 100);
}

TEST_F(PitchSearchTest, OneStepNoStepAndEmptyStretches) {
  StdoutCapture out;
  // One step stands for the lowest ratio.
  EXPECT_GT(shiftSearch(shifted, 1.5, 2.0, 1, 1), -1);
  EXPECT_EQ(bestStep, 0);
  EXPECT_EQ(distances[0], 0.0);
  EXPECT_EQ(shifts[0], -4.0);
  std::string oneStep = out.finish();
  EXPECT_EQ(oneStep, stepLines(0, 150));

  StdoutCapture none;
  distances.assign(8, -5);
  // Zero or negative step counts give 1e10 and bestStep -1, and write no distance.
  EXPECT_EQ(shiftSearch(shifted, 0.5, 2.0, 0, 1), 1e10);
  EXPECT_EQ(bestStep, -1);
  EXPECT_EQ(shiftSearch(shifted, 0.5, 2.0, -3, 1), 1e10);
  EXPECT_EQ(distances[0], -5);

  // Ratio 2^-7 stretches to no value at all: counted with 1e10, neither resampled nor printed.
  double best = shiftSearch(shifted, 0.0078125, 1.0, 2, 1);
  EXPECT_EQ(best, distances[1]);
  EXPECT_LT(best, 1e10);
  EXPECT_EQ(distances[0], 1e10);
  EXPECT_EQ(bestStep, 1);
  // Both lengths are below one value (100 / 256 and 100 / 128), so every step is 1e10 and the
  // first step is reported.
  EXPECT_EQ(shiftSearch(shifted, 0.00390625, 0.0078125, 2, 1), 1e10);
  EXPECT_EQ(bestStep, 0);
  // Only the ratio-1 step of the earlier search had values, so it alone printed.
  EXPECT_EQ(none.finish(), stepLines(1, 100));
}

TEST_F(PitchSearchTest, StretchSearchWithoutShift) {
  StdoutCapture out;
  double best = pitchStretchSearch(query.data(), 100, reference.data(), 150, 0.5, 2.0, 4, 1, distances.data(),
                                   work1.data(), bestStep);
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(best, 0.0);
  EXPECT_EQ(bestStep, 2);
  EXPECT_EQ(distances[3], 1e10);
  // The offset reference matches no stretch without a shift.
  best = pitchStretchSearch(query.data(), 100, shifted.data(), 150, 1.5, 1.5, 1, 2, distances.data(), work1.data(),
                            bestStep);
  // With no offset each of the 150 values differs by 4, so method 2 gives 4 squared, 16, per
  // value.
  EXPECT_EQ(best, 16.0);
  EXPECT_EQ(pitchStretchSearch(query.data(), 100, shifted.data(), 150, 0.5, 1, 0, 2, distances.data(), work1.data(),
                               bestStep),
            1e10);
  EXPECT_EQ(bestStep, -1);
}

TEST_F(PitchSearchTest, NonFiniteLengthsStopTheSearch) {
  StdoutCapture out;
  // A NaN ratio computes no step, prints nothing and gives bestStep -1.
  EXPECT_EQ(shiftSearch(shifted, 1.0, std::nan(""), 3, 1), 1e10);
  EXPECT_EQ(bestStep, -1);
  EXPECT_EQ(out.finish(), "");
  StdoutCapture more;
  double best = shiftSearch(shifted, 1.0, 1e308, 3, 1);  // the second length is infinite
  EXPECT_EQ(best, distances[0]);
  EXPECT_EQ(bestStep, 0);
  EXPECT_EQ(distances[1], 1e10);
  EXPECT_EQ(more.finish(), stepLines(0, 100));
}

TEST_F(PitchSearchTest, UnknownDistanceTypesAreFatal) {
  ToolExit e = toolExitOf([this] { shiftSearch(shifted, 0.5, 2.0, 4, 3); });
  // The first stretch is printed before its distance fails, and the fatal line is also logged.
  EXPECT_EQ(e.out, stepLines(0, 50) + "Unknown distance type (line 334 of file ../../../utility/utility)\n");
  EXPECT_EQ(e.log, "Unknown distance type (line 334 of file ../../../utility/utility)\r\n");
  e = toolExitOf([this] {
    pitchStretchSearch(query.data(), 100, reference.data(), 150, 0.5, 2.0, 4, 3, distances.data(), work1.data(),
                       bestStep);
  });
  // The stretch search reaches the vecDistance message instead.
  EXPECT_EQ(e.out, "Unknown method!\n");
}

TEST(BestShiftSearch, SlidesTheShorterAlongTheLonger) {
  const double a[] = {1, 2};
  const double b[] = {5, 6, 7, 8};
  double shift = 0;
  int position = 0;
  for (int method : {1, 2}) {
    // Every position matches with offset -4, and the first one is kept. After the swap the shift
    // is still -4, so it is always the shorter minus the longer.
    EXPECT_EQ(bestShiftSearch(a, 2, b, 4, method, shift, position), 0.0) << method;
    EXPECT_EQ(shift, -4.0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(bestShiftSearch(b, 4, a, 2, method, shift, position), 0.0) << method;
    EXPECT_EQ(shift, -4.0);
    EXPECT_EQ(position, 0);
  }
  const double c[] = {0, 10};
  const double d[] = {3, 3, 5, 20, 7};
  // Position 2: differences -5 and -10, mean -7.5, residues 2.5 and -2.5.
  EXPECT_EQ(bestShiftSearch(c, 2, d, 5, 2, shift, position), 12.5);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(shift, -7.5);

  // An empty side gives 1e10, a shift of 1e10 and position -1.
  for (auto [na, nb] : {std::pair{0, 4}, std::pair{2, 0}, std::pair{0, 0}}) {
    EXPECT_EQ(bestShiftSearch(a, na, b, nb, 1, shift, position), 1e10);
    EXPECT_EQ(shift, 1e10);
    EXPECT_EQ(position, -1);
  }
  // No distance below 1e10.
  const double far1[] = {0, 1e6};
  const double far2[] = {0, -1e6};
  // The differences are 0 and 2e6 with mean 1e6, so the residues ±1e6 square to 2e12, which is
  // above 1e10.
  EXPECT_EQ(bestShiftSearch(far1, 2, far2, 2, 2, shift, position), 1e10);
  EXPECT_EQ(shift, 1e10);
  EXPECT_EQ(position, -1);
}

TEST(BestShiftSearchDeathTest, UnknownDistanceTypeIsFatal) {
  ToolExit e = toolExitOf([] {
    const double a[] = {1, 2};
    double shift;
    int position;
    bestShiftSearch(a, 2, a, 2, 3, shift, position);
  });
  // The message differs from pitchShiftSearch's only in its location.
  EXPECT_EQ(e.out, "Unknown distance type (line 392 of file ../../../utility/utility)\n");
}
