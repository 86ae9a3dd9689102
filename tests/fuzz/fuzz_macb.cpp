/*
 * Passes the fuzz input to macroClass::parseMacb through fuzzModelSet, under the name fuzz.macb.
 */
#include "macroFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzModelSet(data, size, &macroClass::parseMacb, "fuzz.macb");
  return 0;
}
