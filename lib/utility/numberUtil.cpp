/*
 * Converts text to numbers for parameters and model files, and rounds floating values to int. The
 * parameter readers saturate or reject out-of-range input instead of overflowing, and they read in
 * the C locale. anyShortDecimalToFloat accepts only decimals it can convert with a single rounding
 * and returns false for all others.
 */
#include "numberUtil.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "stringUtil.h"

int roundDouble(double x) {
  if (std::isnan(x)) return 0;
  // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. The clamps below keep the cast to
  // int defined.
  double r = x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

int roundFloat(float x) { return roundDouble(static_cast<double>(x)); }

int paramAtoi(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Stopping once value passes INT_MAX + 1 keeps it from overflowing on long digit strings,
    // while "-2147483648" still reaches INT_MIN exactly.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool paramWholeNumber(std::string_view text, int& value) {
  // The text is trimmed, unquoted, then trimmed again, so " ' -12 ' " gives -12. A lone sign fails
  // below, while an empty text leaves magnitude 0 and succeeds with 0.
  if (!strUnquoted(strTrimmed(text), text)) return false;
  text = strTrimmed(text);
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++at;
  if (at == text.size() && at > 0) return false;
  long long magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    magnitude = magnitude * 10 + (text[at] - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return false;
  value = static_cast<int>(signedValue);
  return true;
}

double paramAtof(const char* text) {
  // The locale is created once, on the first call. strtod_l then always takes '.' as the decimal
  // point, whatever setlocale has chosen.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text, nullptr, cLocale);
}

namespace {

bool isDecimalDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Exact in a double, so one multiplication or division rounds once.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

bool shortDecimal::anyShortDecimalToFloat(std::string_view text, float& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  uint64_t mantissa = 0;
  int digits = 0;
  int scale = 0;
  const char* start = p;
  // digits counts leading zeros and fraction digits alike. The loop may take a 16th digit, which
  // the final check then rejects.
  for (; p < end && isDecimalDigit(*p) && digits <= 15; ++p, ++digits) {
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (p == start) return false;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    // Each fraction digit lowers scale by one. For "-7.827490e-01", the mantissa is 7827490 and
    // scale is -6, then -7 after the exponent, giving 7827490 / 1e7.
    for (; p < end && isDecimalDigit(*p) && digits <= 15; ++p, ++digits, --scale) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (p == fraction) return false;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
    const char* exponentStart = p;
    int exponent = 0;
    for (; p < end && isDecimalDigit(*p) && p - exponentStart < 3; ++p) exponent = exponent * 10 + (*p - '0');
    if (p == exponentStart) return false;
    scale += negativeExponent ? -exponent : exponent;
  }
  if (p != end || digits > 15 || scale < -22 || scale > 22) return false;
  // mantissa < 1e15 < 2^53 and the power are exact: the double is the decimal correctly rounded.
  double exact = static_cast<double>(mantissa);
  exact = scale < 0 ? exact / kPowersOfTen[-scale] : exact * kPowersOfTen[scale];
  // Rounding that double to float rounds the decimal correctly unless the double fell exactly
  // halfway between two floats. (Within these digits and powers, the float is a normal one.)
  uint64_t bits;
  std::memcpy(&bits, &exact, sizeof bits);
  // Converting to float drops the double's low 29 significand bits. When exactly the top one of
  // them is set and the rest are zero, the double lies halfway, and the case is left to the slow
  // path.
  if ((bits & 0x1FFFFFFFu) == 0x10000000u) return false;
  const float rounded = static_cast<float>(exact);
  value = negative ? -rounded : rounded;
  return true;
}
