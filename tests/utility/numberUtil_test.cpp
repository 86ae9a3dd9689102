#include "numberUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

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

namespace {

// The reference: the general conversion, with the leading '+' that model files may carry.
bool generalFloat(std::string_view text, float& value) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return end == text.data() + text.size() && error == std::errc();
}

}  // namespace

TEST(ShortDecimalToFloat, Table) {
  struct Case {
    const char* text;
    bool taken;
    float value;
  } cases[] = {
      {"-7.827490e-01", true, -0.782749f},
      {"1.000000e+06", true, 1e6f},
      {"0.000000e+00", true, 0.0f},
      {"-0.000000e+00", true, -0.0f},
      {"8.408485E+01", true, 84.08485f},
      {"1.5e-12", true, 1.5e-12f},
      {"13", true, 13.0f},
      {"+2.5", true, 2.5f},
      {"0.97", true, 0.97f},
      {"123456789012345", true, 123456789012345.0f},
      {"1234567890123456", false},  // 16 digits
      {"1e23", false},              // beyond the exact powers
      {"1e-40", false},             // a subnormal float
      {"3.5e+38", false},           // beyond the float range
      {"1.0e+0001", false},         // four exponent digits
      {"1.", false}, {".5", false}, {"1e", false}, {"1e+", false}, {"-", false}, {"", false},
      {"inf", false}, {"nan", false}, {"0x1p3", false}, {"1.0f", false}, {"--1", false}, {"+-1", false},
      {"1.000000e+06 ", false}, {" 1.000000e+06", false}, {"1,000000e+06", false},
  };
  for (const Case& c : cases) {
    float value = 42.0f;
    EXPECT_EQ(shortDecimalToFloat(c.text, value), c.taken) << c.text;
    if (c.taken) {
      float general = 0;
      ASSERT_TRUE(generalFloat(c.text, general)) << c.text;
      EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(general)) << c.text;
      EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(c.value)) << c.text;
    } else {
      EXPECT_EQ(value, 42.0f) << c.text << ": the value is left as it was";
    }
  }
}

// Every decimal it takes gives the float of the general conversion, bit for bit: model-file
// numbers of every exponent that reaches the fast path, other short decimals, and those with
// one byte spoiled, which must be refused unless still a number.
TEST(ShortDecimalToFloat, AgreesWithTheGeneralConversion) {
  // Decimals whose nearest double lies exactly halfway between two floats, though they do not:
  // rounded twice, they would take the wrong float.
  for (std::string_view trap : {"6.63764663040638e-02", "9.52811979004764e-06", "2.49965013936162e-02"}) {
    float fast = 0, general = 0;
    ASSERT_TRUE(generalFloat(trap, general));
    if (shortDecimalToFloat(trap, fast)) EXPECT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(general)) << trap;
  }
  std::mt19937 random(7);
  char text[40];
  int taken = 0;
  for (int i = 0; i < 300000; ++i) {
    const unsigned mantissa = random() % 10000000;
    const int exponent = static_cast<int>(random() % 61) - 30;
    switch (i % 3) {
      case 0:
        snprintf(text, sizeof text, "%s%u.%06ue%c%02d", random() % 2 ? "-" : "", mantissa / 1000000, mantissa % 1000000,
                 exponent < 0 ? '-' : '+', std::abs(exponent));
        break;
      case 1:
        snprintf(text, sizeof text, "%.*g", static_cast<int>(1 + random() % 17),
                 static_cast<double>(mantissa) * std::pow(10.0, exponent));
        break;
      default: {
        snprintf(text, sizeof text, "%u.%06ue%c%02d", mantissa / 1000000, mantissa % 1000000, exponent < 0 ? '-' : '+',
                 std::abs(exponent));
        text[random() % strlen(text)] = static_cast<char>(random() % 256);
      }
    }
    const std::string_view view(text, strlen(text));
    float fast = 0, general = 0;
    if (!shortDecimalToFloat(view, fast)) continue;
    ++taken;
    ASSERT_TRUE(generalFloat(view, general)) << view;
    ASSERT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(general)) << view;
  }
  EXPECT_GT(taken, 100000);
}
