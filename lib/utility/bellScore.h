#pragma once
#include <vector>

// 100 / ((((x - c) / a)^2)^b + 1) in single precision, with parameters {a, b, c}; 100 at x = c.
float bellScore(float x, const std::vector<float>& parameters);
