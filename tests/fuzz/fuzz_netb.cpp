// netb from bytes. A net that reads writes a file that reads back to the same net and writes
// the same bytes again.
#include <string_view>

#include "fatalError.h"
#include "fileUtil.h"
#include "netFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dictClass dict = fuzzDictionary();
  netClass net;
  try {
    net.netbParse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.netb", dict);
  } catch (const FatalError&) {
    return 0;
  }
  checkReadNet(net, dict);
  std::string first = fuzzScratchFolder() + "/first.netb";
  std::string second = fuzzScratchFolder() + "/second.netb";
  net.netbWrite(first.c_str());
  netClass again;
  again.netbRead(first.c_str(), dict);
  fuzzRequire(sameNet(net, again, false), "netbWrite -> netbRead gives the same net");
  again.netbWrite(second.c_str());
  fuzzRequire(fileReadAll(first.c_str(), "rb").view() == fileReadAll(second.c_str(), "rb").view(), "write -> read -> write");
  return 0;
}
