// wpab from bytes. The entries of an image that reads encode to its first bytes again; what
// follows the last entry is ignored.
#include <string>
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
  std::string encoded = testsupport::wpabBytes(dict.m_wpa);
  fuzzRequire(bytes.substr(0, encoded.size()) == encoded, "entries encode to the image's first bytes");
  return 0;
}
