// Net text from the bytes of a file. A net that reads must come back the same from its
// netPrint text.
#include <string_view>
#include <vector>

#include "fatalError.h"
#include "fileUtil.h"
#include "netFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dictClass dict = fuzzDictionary();
  netClass net;
  try {
    net.netTextParse(std::string_view(reinterpret_cast<const char*>(data), size), dict);
  } catch (const FatalError&) {
    return 0;
  }
  checkReadNet(net, dict);
  std::string path = fuzzScratchFolder() + "/printed.net";
  net.netPrint(path.c_str());
  std::vector<std::string> lines;
  strVecRead(path.c_str(), lines, 0);
  netClass again;
  again.netVsParse(lines, dict);
  fuzzRequire(sameNet(net, again, true), "netPrint -> netVsParse gives the same net");
  return 0;
}
