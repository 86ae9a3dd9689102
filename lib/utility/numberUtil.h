#pragma once

// Half away from zero; NaN gives 0 and values beyond the int range are clamped.
int roundFloat(float x);
int roundDouble(double x);

// atoi for parameters: leading white space, an optional sign and digits; 0 without a digit;
// saturates at INT_MIN and INT_MAX instead of overflowing.
int paramAtoi(const char* text);

// atof for parameters, in the C locale whatever the process locale is; 0 without a number.
double paramAtof(const char* text);
