/*
 * Refuses an outputXmlFile that, joined to outputDir, lands on one of the files the run writes
 * there under a fixed name. Both paths are compared after lexical normalisation, so "./score.txt"
 * or "sub/../score.txt" is caught as "score.txt". An empty outputDir or an empty file name skips
 * the check.
 */
#include <filesystem>

#include "fatalError.h"
#include "outputNames.h"

namespace {

// The files a run writes into outputDir under fixed names, beside the XML result.
const char* const kFixedOutputs[] = {"output.nt",  "output.syl",        "output.dic", "output.net",     "output.netb",
                                     "output.wpa", "confusingPath.txt", "score.txt",  "recogResult.txt"};

// The normalisation is purely lexical: it folds "." and ".." without touching the filesystem.
std::filesystem::path normalPath(const std::string& path) { return std::filesystem::path(path).lexically_normal(); }

}  // namespace

void checkXmlFileNameIsFree(const recogParam& param) {
  if (param.outputDir.empty() || param.outputXmlFile.empty()) return;
  const std::string xmlPath = param.outputDir + "/" + param.outputXmlFile;
  for (const char* name : kFixedOutputs) {
    const std::string other = param.outputDir + "/" + name;
    if (normalPath(xmlPath) == normalPath(other)) {
      fatalErrorf("Error: outputXmlFile \"%s\" names \"%s\", which the run writes itself (line %d in %s)",
                  param.outputXmlFile.c_str(), other.c_str(), __LINE__, "lib\\recogTask");
    }
  }
}
