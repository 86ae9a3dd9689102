#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

// Half away from zero; NaN gives 0 and values beyond the int range are clamped.
int roundFloat(float x);
int roundDouble(double x);

// atoi for parameters: leading white space, an optional sign and digits; 0 without a digit;
// saturates at INT_MIN and INT_MAX instead of overflowing.
int paramAtoi(const char* text);

// A whole number as a parameter is written: blanks around it, a pair of double or single quotes
// around it, a sign and digits only, within the int range; an empty value is 0. False, with value
// untouched, for anything else (letters, a fraction, a trailing word, an exponent, an overflow).
bool paramWholeNumber(std::string_view text, int& value);

// atof for parameters, in the C locale whatever the process locale is; 0 without a number.
double paramAtof(const char* text);

// The float nearest to a short decimal ("-7.827490e-01": an optional sign, digits, an optional
// fraction and exponent, at most 15 digits, a power of ten within 1e22) in a few instructions.
// False, with value untouched, for anything else and for the rare decimal whose double lies
// exactly halfway between two floats: the caller then converts it the slow, general way, which
// gives the same float where both apply.
// Inline, for the readers that convert hundreds of thousands of numbers.
inline bool shortDecimalToFloat(std::string_view text, float& value);

namespace shortDecimal {

// Exact in a float up to 1e10, so one float multiplication or division rounds once.
inline constexpr float kFloatPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The numbers of model files are written "d.dddddde+dd": read by position, the eight bytes
// "d.dddddd" at once with the '.' as a zero digit.
[[gnu::always_inline]] inline bool sevenDigitExponentForm(std::string_view text, float& value) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.size() != 12 || text[1] != '.' || (text[8] != 'e' && text[8] != 'E') || (text[9] != '-' && text[9] != '+')) {
    return false;
  }
  uint64_t chunk;
  std::memcpy(&chunk, text.data(), sizeof chunk);
  chunk = (chunk & ~uint64_t{0xFF00}) | uint64_t{0x3000};  // '.' becomes '0'
  // Every byte a digit: neither below '0' nor above '9'.
  if ((((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & 0x8080808080808080) != 0) return false;
  uint64_t digits = chunk - 0x3030303030303030;  // first character in the lowest byte
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
  digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFF;
  const uint32_t firstDigit = static_cast<uint32_t>(text[0] - '0');
  const uint32_t mantissa = static_cast<uint32_t>(digits) - 9000000 * firstDigit;
  const uint32_t tens = static_cast<uint32_t>(static_cast<unsigned char>(text[10]) - '0');
  const uint32_t ones = static_cast<uint32_t>(static_cast<unsigned char>(text[11]) - '0');
  if ((tens > 9) | (ones > 9)) return false;
  const int exponent = static_cast<int>(tens * 10 + ones);
  const int scale = (text[9] == '-' ? -exponent : exponent) - 6;
  if (scale < -10 || scale > 10) return false;
  // mantissa < 2^24 and the power are exact floats.
  const float exact = static_cast<float>(mantissa);
  const float rounded = scale < 0 ? exact / kFloatPowersOfTen[-scale] : exact * kFloatPowersOfTen[scale];
  value = negative ? -rounded : rounded;
  return true;
}

// Any other short decimal, out of line.
bool anyShortDecimalToFloat(std::string_view text, float& value);

}  // namespace shortDecimal

[[gnu::always_inline]] inline bool shortDecimalToFloat(std::string_view text, float& value) {
  return shortDecimal::sevenDigitExponentForm(text, value) || shortDecimal::anyShortDecimalToFloat(text, value);
}
