/*
 * Maps each parameter-file key to the recogParam member it fills, using a table of member
 * pointers, and supplies the lookup, defaulting, length check and assignment that the file reader
 * applies key by key. A row holds either a string member pointer or an int member pointer, with
 * the other null, and its kind says which one is filled; each helper dispatches on kind, so kind
 * and pointer must agree. Defaults live only in the table: the constructor and
 * recogParamSetDefaults both walk it.
 */
#include "recogParam.h"

#include <array>
#include <climits>

#include "numberUtil.h"

namespace {

// Text rows carry a length limit and no default, and their integer pointer stays null.
constexpr recogParamKey textKey(const char* name, std::string recogParam::*member,
                                int maxLength = MAX_PARAM_TEXT_LEN) {
  return {name, recogParamKind::text, maxLength, 0, member, nullptr};
}

// Integer rows leave maxLength at 0; recogParamFits never reads it for them.
constexpr recogParamKey intKey(const char* name, int recogParam::*member, int defaultValue = 0) {
  return {name, recogParamKind::integer, 0, defaultValue, nullptr, member};
}

// The declared size is the row count, 52. Only usePaddedHardSp, usePaddedSoftSil,
// useLeadingTrailingSil and useDescCandidateNum default to 1. Every other integer starts at 0, and
// only txtFile gets the wider MAX_TXT_FILE_LEN limit.
const std::array<recogParamKey, 52> kKeys = {{
    textKey("function", &recogParam::function),
    textKey("language", &recogParam::language),
    textKey("macFile", &recogParam::macFile),
    textKey("modelCountFile", &recogParam::modelCountFile),
    textKey("pinyinType", &recogParam::pinyinType),
    textKey("dicFile", &recogParam::dicFile),
    textKey("wpaFile", &recogParam::wpaFile),
    textKey("wpaAddendaFile", &recogParam::wpaAddendaFile),
    textKey("pyTableFile", &recogParam::pyTableFile),
    textKey("qiYinFile", &recogParam::qiYinFile),
    textKey("tnmFile", &recogParam::tnmFile),
    textKey("featureConfigFile", &recogParam::featureConfigFile),
    textKey("wavFile", &recogParam::wavFile),
    textKey("wavFileList", &recogParam::wavFileList),
    textKey("txtFile", &recogParam::txtFile, MAX_TXT_FILE_LEN),
    textKey("sylFile", &recogParam::sylFile),
    textKey("netFile", &recogParam::netFile),
    textKey("outputDir", &recogParam::outputDir),
    textKey("outWavDir", &recogParam::outWavDir),
    textKey("outputXmlFile", &recogParam::outputXmlFile),
    textKey("phoneRank2scoreParamFile", &recogParam::phoneRank2scoreParamFile),
    textKey("scoreDiscountParamFile", &recogParam::scoreDiscountParamFile),
    textKey("cmParamFile", &recogParam::cmParamFile),
    textKey("epsFile", &recogParam::epsFile),
    textKey("inputLabFile", &recogParam::inputLabFile),
    intKey("useAllModelAsCompetingModel", &recogParam::useAllModelAsCompetingModel),
    intKey("usePaddedHardSp", &recogParam::usePaddedHardSp, 1),
    intKey("usePaddedSoftSil", &recogParam::usePaddedSoftSil, 1),
    intKey("useLeadingTrailingSil", &recogParam::useLeadingTrailingSil, 1),
    textKey("ptParamFile", &recogParam::ptParamFile),
    textKey("volCheckPrmFile", &recogParam::volCheckPrmFile),
    textKey("fillerType", &recogParam::fillerType),
    intKey("getUvScore", &recogParam::getUvScore),
    intKey("getPitch", &recogParam::getPitch),
    intKey("useEpd", &recogParam::useEpd),
    intKey("netType", &recogParam::netType),
    intKey("maxCandidateNum", &recogParam::maxCandidateNum),
    intKey("probTh", &recogParam::probTh),
    intKey("comparisonMode", &recogParam::comparisonMode),
    intKey("wordPenalty", &recogParam::wordPenalty),
    intKey("nodePenalty", &recogParam::nodePenalty),
    intKey("useWaveReject", &recogParam::useWaveReject),
    intKey("useDescCandidateNum", &recogParam::useDescCandidateNum, 1),
    intKey("useSpecSubtraction", &recogParam::useSpecSubtraction),
    intKey("addLink4stopAnywhere", &recogParam::addLink4stopAnywhere),
    intKey("addLink4startAnywhere", &recogParam::addLink4startAnywhere),
    intKey("addLink4forwardJump", &recogParam::addLink4forwardJump),
    intKey("addLink4skippableTrailingSil", &recogParam::addLink4skippableTrailingSil),
    intKey("addLink4skippableLeadingSil", &recogParam::addLink4skippableLeadingSil),
    intKey("minCandidateNum", &recogParam::minCandidateNum),
    intKey("retryProbTh", &recogParam::retryProbTh),
    intKey("retryMinCandidateNum", &recogParam::retryMinCandidateNum),
}};

}  // namespace

// An int member gets its value only from its row here, so a member without a row is left
// uninitialised.
recogParam::recogParam() { recogParamSetDefaults(*this); }

// Linear, case-sensitive scan that returns the first row whose name equals the key, e.g. "probTh"
// matches but "probth" does not.
const recogParamKey* recogParamFind(const std::string& name) {
  for (const recogParamKey& key : kKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

// Text fields are emptied rather than set from the table, so every text key starts as "".
void recogParamSetDefaults(recogParam& param) {
  for (const recogParamKey& key : kKeys) {
    if (key.kind == recogParamKind::text) (param.*key.text).clear();
    else param.*key.number = key.defaultValue;
  }
}

// Compares the byte length with the limit: a 999-byte value fits MAX_PARAM_TEXT_LEN, and a
// 1000-byte one does not.
bool recogParamFits(const recogParamKey& key, const std::string& value) {
  return key.kind == recogParamKind::integer || value.size() <= static_cast<size_t>(key.maxLength);
}

// A text value is stored whole and never fails; an integer goes through paramWholeNumber, whose
// result is returned unchanged.
bool recogParamAssign(recogParam& param, const recogParamKey& key, const std::string& value) {
  if (key.kind == recogParamKind::text) {
    param.*key.text = value;
    return true;
  }
  return paramWholeNumber(value, param.*key.number);
}

// The bounds come from INT_MIN and INT_MAX, so the message states the range of int on the build
// platform.
std::string recogParamNotANumber(const recogParamKey& key, const std::string& value) {
  return std::string(key.name) + " = " + value + " is not a whole number from " + std::to_string(INT_MIN) + " to " +
         std::to_string(INT_MAX);
}
