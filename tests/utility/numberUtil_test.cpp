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

// What a parameter file or the command line may give for a whole-number key: what reads as a plain
// number keeps its value; a quoted one reads as the number; anything else is refused, not read by
// its leading digits.
TEST(ParamWholeNumber, Table) {
  struct Case {
    const char* text;
    bool accepted;
    int value;
  } cases[] = {
      {"7", true, 7}, {" \t7 ", true, 7}, {"-3", true, -3}, {"+5", true, 5}, {"007", true, 7}, {"-0", true, 0},
      {"", true, 0}, {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
      {"\"2000\"", true, 2000}, {"'2000'", true, 2000}, {"\" 12 \"", true, 12}, {"\"\"", true, 0},
      {"150.7", false}, {"0.5", false}, {"yes", false}, {"2x", false}, {"1e12", false}, {"1e3", false},
      {"5 apples", false}, {"2147483648", false}, {"-2147483649", false}, {"99999999999999999999999999", false},
      {"-", false}, {"+", false}, {"+-1", false}, {"- 1", false}, {"\"2000", false}, {"\"2000'", false},
      {"2000\"", false}, {"'", false}, {"0x10", false},
  };
  for (const Case& c : cases) {
    int value = -99;
    EXPECT_EQ(paramWholeNumber(c.text, value), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(value, c.accepted ? c.value : -99) << '"' << c.text << '"';
  }
}
