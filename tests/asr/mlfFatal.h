#pragma once
#include <regex>
#include <string>

#include "fatalMessage.h"

// The fatal text of an action with the source line number replaced by N, since that number
// moves with the code.
template <class F>
std::string mlfFatal(F&& action) {
  static const std::regex sourceLine(R"(\(line \d+ of )");
  return std::regex_replace(testsupport::fatalMessage(action), sourceLine, "(line N of ");
}
