// wpab from bytes. An image that reads holds nothing else, so its entries encode to it again.
#include <string_view>

#include "dict.h"
#include "dictNetFixtures.h"
#include "fatalError.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  dictClass dict;
  try {
    dict.wpabParse(bytes, "fuzz.wpab");
  } catch (const FatalError&) {
    return 0;
  }
  fuzzRequire(testsupport::wpabBytes(dict.m_wpa) == bytes, "entries encode to the same bytes");
  return 0;
}
