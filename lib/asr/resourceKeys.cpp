#include "fatalError.h"
#include "resourceKeys.h"

namespace {

const char* const kSource = "lib\\recogTask";

}  // namespace

void checkResourceKeys(const recogParam& param) {
  const std::string& language = param.language;
  if (language != "english" && param.dicFile.empty()) {
    fatalErrorf("Error: recogParam.dicFile is not specified, but language = %s reads its pronunciations from it! "
                "(line %d in %s)",
                language.c_str(), __LINE__, kSource);
  }
  if (language == "chinese" && param.pyTableFile.empty()) {
    fatalErrorf("Error: recogParam.pyTableFile is not specified, but language = chinese reads its pinyin table from "
                "it! (line %d in %s)",
                __LINE__, kSource);
  }
  // A net read with netType 1 is matched with no paths; any other run matches the paths found
  // with those listed from the texts, or read from sylFile.
  const bool listsPaths = param.sylFile.empty() && (param.netFile.empty() || param.netType == 0);
  if (language == "chinese" && listsPaths && param.wpaFile.empty()) {
    fatalErrorf("Error: recogParam.wpaFile is not specified, but language = chinese lists the paths of the texts "
                "from it (or give sylFile)! (line %d in %s)",
                __LINE__, kSource);
  }
  // Sausage nets name the language themselves; Japanese refuses its own tree nets.
  if (language == "chinese" || language == "english" || language == "japanese") return;
  if (!param.sylFile.empty() || param.netType != 0) return;
  if (language == "taiwanese") {
    fatalErrorf("Error: recogParam.sylFile is not specified, but language = %s lists no paths from the texts! (line "
                "%d in %s)",
                language.c_str(), __LINE__, kSource);
  }
  fatalErrorf("Error: recogParam.language = \"%s\" is none of chinese, english, japanese and taiwanese, and lists no "
              "paths from the texts without sylFile! (line %d in %s)",
              language.c_str(), __LINE__, kSource);
}
