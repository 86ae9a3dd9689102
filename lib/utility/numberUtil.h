#pragma once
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
