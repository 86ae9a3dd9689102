/*
 * Passes the fuzz input to macroClass::parseMac through fuzzModelSet, under the name fuzz.mac.
 */
#include "macroFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzModelSet(data, size, &macroClass::parseMac, "fuzz.mac");
  return 0;
}
