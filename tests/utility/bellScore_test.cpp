#include "bellScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "fatalMessage.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Distance in units in the last place between two finite floats of any sign.
int64_t ulpDistance(float a, float b) {
  auto ordered = [](float f) {
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits < 0 ? static_cast<int64_t>(INT32_MIN) - bits : static_cast<int64_t>(bits);
  };
  return std::llabs(ordered(a) - ordered(b));
}

}  // namespace

TEST(BellScore, Table) {
  struct Case {
    float x, a, b, c, score;
  } cases[] = {
      {10, 2, 1, 10, 100}, {10, 2, 0, 10, 100}, {10, 2, -1, 10, 100},
      {12, 2, 1, 10, 50},  {14, 2, 1, 10, 20},  {6, 2, 1, 10, 20},
      {12, -2, 1, 10, 50}, {14, -2, 1, 10, 20}, {6, -2, 1, 10, 20},
      {14, 2, 2, 10, static_cast<float>(100.0 / 17.0)},
      {10, 0, 1, 10, 100},  // the centre is checked before dividing by a
      {11, 0, 1, 10, 0},    // a = 0 elsewhere: IEEE limits, not NaN
      {11, 0, 0, 10, 50},
      {11, 0, -1, 10, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bellScore(c.x, {c.a, c.b, c.c}), c.score) << c.x << " " << c.a << " " << c.b << " " << c.c;
  }
}

TEST(BellScore, FewerThanThreeParametersAreFatal) {
  EXPECT_NE(fatalMessage([] { bellScore(1, {2, 1}); }), "");
  EXPECT_NE(fatalMessage([] { bellScore(1, {}); }), "");
}

// Every step rounded to float32; the power in double, as the standard pow takes it. (numpy's own
// float32 power is off by an ulp or more at times, so it is not the reference.)
TEST(BellScore, AgreesWithNumpyFloat32StepByStep) {
  std::string python = python3Path();
  REQUIRE_TOOL(python);
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> centre(-50, 50), width(0.5f, 20), exponent(0.1f, 4);
  struct Case {
    float x, a, b, c;
  };
  std::vector<Case> cases(1000);
  std::ostringstream input;
  input.precision(9);
  for (Case& c : cases) {
    c = {centre(rng), (rng() % 2 ? 1.0f : -1.0f) * width(rng), exponent(rng), centre(rng)};
    input << c.x << " " << c.a << " " << c.b << " " << c.c << "\n";
  }
  ScratchDir dir;
  writeFile(dir.file("cases"), input.str());
  ProcessResult py = runProcess(
      {python, "-c",
       "import sys, numpy as np\n"
       "f = np.float32\n"
       "for line in open(sys.argv[1]):\n"
       "    x, a, b, c = (f(v) for v in line.split())\n"
       "    d = f((x - c) / a)\n"
       "    d2 = f(d * d)\n"
       "    p = f(np.float64(d2) ** np.float64(b))\n"
       "    print('%.9g' % (f(100) / f(p + f(1))) if d != 0 else 100)\n",
       dir.file("cases")});
  ASSERT_EQ(py.status, 0) << py.err;
  std::istringstream results(py.out);
  for (const Case& c : cases) {
    float expected;
    ASSERT_TRUE(results >> expected);
    float ours = bellScore(c.x, {c.a, c.b, c.c});
    EXPECT_LE(ulpDistance(ours, expected), 1) << c.x << " " << c.a << " " << c.b << " " << c.c << ": " << ours
                                               << " vs " << expected;
  }
}
