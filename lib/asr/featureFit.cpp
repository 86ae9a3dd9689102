// Refuses features that cannot be graded: features that are the same for every recording, or
// features that are not those the models were trained on. The search would grade them all the same
// and the grade would mean nothing.
#include <strings.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CMel.h"
#include "fatalError.h"
#include "fbankInfo.h"
#include "featureFit.h"
#include "melGeometry.h"
#include "parmKind.h"

namespace {

const char kSource[] = "lib\\recogTask";

// The model format's keywords that may stand on the vector-size line beside the kind: the global
// options. The names and macros that follow some of them stand outside '<' and '>'.
bool isModelFormatKeyword(const std::string& text) {
  static const char* const kKeywords[] = {"VECSIZE", "STREAMINFO", "MSDINFO",    "NULLD",      "POISSOND",
                                          "GAMMAD",  "GEND",       "DIAGC",      "INVDIAGC",   "FULLC",
                                          "LLTC",    "XFORMC",     "HMMSETID",   "PROJSIZE",   "INPUTXFORM",
                                          "PARENTXFORM"};
  for (const char* keyword : kKeywords) {
    if (strcasecmp(text.c_str(), keyword) == 0) return true;
  }
  return false;
}

// The texts between '<' and '>' on the vector-size line that name a kind: all but the format's
// other keywords.
std::vector<std::string> modelKindTexts(const std::string& vecSizeLine) {
  std::vector<std::string> kinds;
  for (size_t open = vecSizeLine.find('<'); open != std::string::npos; open = vecSizeLine.find('<', open + 1)) {
    const size_t close = vecSizeLine.find('>', open + 1);
    if (close == std::string::npos) break;
    std::string text = vecSizeLine.substr(open + 1, close - open - 1);
    if (!isModelFormatKeyword(text)) kinds.push_back(std::move(text));
  }
  return kinds;
}

// The front end configured as for the run; wave2feature has already refused a named file that
// does not open, and its own reading warns of the keys it does not read, so this one prints nothing.
CMel runFrontEnd(const std::string& configFile) {
  CMel mel;
  if (!configFile.empty()) mel.readConfig(configFile.c_str(), false);
  return mel;
}

// The configuration as the messages name it.
std::string configName(const recogParam& param) {
  return param.featureConfigFile.empty() ? "the default configuration" : "\"" + param.featureConfigFile + "\"";
}

// A TARGETKIND the front end cannot read gives features of no kind (ANON), whose width and kind
// the user never wrote: a refusal names the value as written instead.
void refuseUnreadableTargetKind(const CMel& frontEnd, const recogParam& param) {
  const std::string& text = frontEnd.targetKindText();
  if (text.empty() || parmKindOf(text)) return;
  fatalErrorf("Error: The feature configuration %s names no kind the front end reads: TARGETKIND=%s (line %d in %s)",
              configName(param).c_str(), text.c_str(), __LINE__, kSource);
}

}  // namespace

void checkFilterBand(const recogParam& param, int sampleRate) {
  const melConfig config = runFrontEnd(param.featureConfigFile).config();
  const melGeometry geometry = melGeometryCheck(config, sampleRate, param.featureConfigFile.c_str());
  const fbankBand band = fbankBandOf(geometry.frameSize, geometry.sampPeriod, config);
  if (band.klo <= band.khi) return;
  fatalErrorf("Error: The filter band of %s holds no FFT line: LOFREQ=%g Hz, HIFREQ=%g Hz (line %d in %s)",
              configName(param).c_str(), static_cast<double>(config.loFreq), static_cast<double>(config.hiFreq),
              __LINE__, kSource);
}

void checkFeaturesFitModels(const macroClass& models, const recogParam& param, int vecSize) {
  const std::string config = configName(param);
  const CMel frontEnd = runFrontEnd(param.featureConfigFile);
  int width = 0;
  for (int k = 0; k < models.m_streamNum && k < MAX_STREAM_NUM; ++k) width += models.m_streamWidth[k];
  if (width != vecSize) {
    refuseUnreadableTargetKind(frontEnd, param);
    fatalErrorf("Error: The models of \"%s\" take %d values per frame, the features computed with %s have "
                "vecSize=%d (line %d in %s)",
                param.macFile.c_str(), width, config.c_str(), vecSize, __LINE__, kSource);
  }
  const parmKind kind = frontEnd.config().targetKind;
  for (const std::string& text : modelKindTexts(models.m_vecSizeLine)) {
    // A name this front end cannot compute fits no configuration.
    const std::optional<parmKind> modelKind = parmKindOfAnyCase(text);
    if (modelKind && (*modelKind & ~KIND_WITHOUT_EFFECT) == (kind & ~KIND_WITHOUT_EFFECT)) continue;
    refuseUnreadableTargetKind(frontEnd, param);
    fatalErrorf("Error: The models of \"%s\" are of kind %s, the features computed with %s are of kind %s (line %d "
                "in %s)",
                param.macFile.c_str(), text.c_str(), config.c_str(), parmKind2str(kind).c_str(), __LINE__, kSource);
  }
}
