/*
 * Helpers for the pitch tests: a message with its line number masked, and ptParamSet defaults
 * without a parameter file.
 */
#include "pitchTestSupport.h"

namespace pitchtest {

std::string withoutLineNumber(std::string message) {
  const std::string mark = "(line ";
  size_t digits = message.find(mark);
  if (digits == std::string::npos) return message;
  digits += mark.size();
  size_t end = digits;
  while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
  // Only the first "(line " run is replaced.
  return message.replace(digits, end - digits, "N");
}

ptParam defaultParam(int fs, int pfType) {
  ptParam prm;
  ptParamSet(prm, fs, 16, pfType, "");
  return prm;
}

}  // namespace pitchtest
