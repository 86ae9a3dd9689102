#include "numberUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>

TEST(Round, HalfAwayFromZero) {
  struct Case {
    double x;
    int rounded;
  } cases[] = {
      {0.5, 1}, {-0.5, -1}, {0, 0}, {2.5, 3}, {-2.5, -3}, {0.49, 0}, {-0.49, 0}, {1.4999, 1},
      {NAN, 0}, {3e9, INT_MAX}, {-3e9, INT_MIN}, {INFINITY, INT_MAX}, {-INFINITY, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundDouble(c.x), c.rounded) << c.x;
    EXPECT_EQ(roundFloat(static_cast<float>(c.x)), c.rounded) << c.x;
  }
  // x + 0.5 taken in single precision would round up to 1.
  EXPECT_EQ(roundFloat(0.49999997f), 0);
  EXPECT_EQ(roundFloat(-0.49999997f), 0);
}

TEST(ParamAtoi, Table) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"150.7", 150}, {"yes", 0}, {" \t7", 7}, {"\n\v\f\r 8", 8}, {"-3", -3}, {"+5", 5}, {"2x", 2},
      {"", 0}, {"-", 0}, {"+-1", 0}, {"- 1", 0}, {"007", 7},
      {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN}, {"99999999999999999999999999", INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(paramAtoi(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParamAtoi, AgreesWithStrtolInRange) {
  std::mt19937 rng(3);
  const char* prefixes[] = {"", " ", "\t", "+", "-", " -"};
  const char* suffixes[] = {"", "x", ".5", " 9", "e3"};
  for (int i = 0; i < 5000; ++i) {
    std::string text = prefixes[rng() % 6];
    int digits = 1 + static_cast<int>(rng() % 10);
    for (int d = 0; d < digits; ++d) text.push_back(static_cast<char>('0' + rng() % 10));
    text += suffixes[rng() % 5];
    long expected = std::strtol(text.c_str(), nullptr, 10);
    if (expected < INT_MIN || expected > INT_MAX) continue;
    EXPECT_EQ(paramAtoi(text.c_str()), expected) << text;
  }
}
