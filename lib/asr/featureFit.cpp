// Refuses features that are not those the models were trained on: the search would grade them all
// the same and the grade would mean nothing.
#include <string>
#include <utility>
#include <vector>

#include "CMel.h"
#include "fatalError.h"
#include "parmKind.h"
#include "recogTask.h"

namespace {

const char kSource[] = "lib\\recogTask";

// The texts between '<' and '>' on the vector-size line that name a kind; the duration and
// covariance kinds (<NULLD>, <DIAGC>, ...) name none.
std::vector<std::string> modelKindTexts(const std::string& vecSizeLine) {
  std::vector<std::string> kinds;
  for (size_t open = vecSizeLine.find('<'); open != std::string::npos; open = vecSizeLine.find('<', open + 1)) {
    const size_t close = vecSizeLine.find('>', open + 1);
    if (close == std::string::npos) break;
    std::string text = vecSizeLine.substr(open + 1, close - open - 1);
    if (parmKindOf(text)) kinds.push_back(std::move(text));
  }
  return kinds;
}

// The kind the front end computed with; wave2feature has already refused a named file that does not
// open, so this reading prints nothing.
parmKind configuredKind(const std::string& configFile) {
  CMel mel;
  if (!configFile.empty()) mel.readConfig(configFile.c_str());
  return mel.config().targetKind;
}

}  // namespace

void checkFeaturesFitModels(const macroClass& models, const recogParam& param, int vecSize) {
  const std::string config =
      param.featureConfigFile.empty() ? "the default configuration" : "\"" + param.featureConfigFile + "\"";
  int width = 0;
  for (int k = 0; k < models.m_streamNum && k < MAX_STREAM_NUM; ++k) width += models.m_streamWidth[k];
  if (width != vecSize) {
    fatalErrorf("Error: The models of \"%s\" take %d values per frame, the features computed with %s have "
                "vecSize=%d (line %d in %s)",
                param.macFile.c_str(), width, config.c_str(), vecSize, __LINE__, kSource);
  }
  const parmKind kind = configuredKind(param.featureConfigFile);
  for (const std::string& text : modelKindTexts(models.m_vecSizeLine)) {
    if (*parmKindOf(text) == kind) continue;
    fatalErrorf("Error: The models of \"%s\" are of kind %s, the features computed with %s are of kind %s (line %d "
                "in %s)",
                param.macFile.c_str(), text.c_str(), config.c_str(), parmKind2str(kind).c_str(), __LINE__, kSource);
  }
}
