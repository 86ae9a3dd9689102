#pragma once
// The parameter fields by name, written out apart from the key table so that tests catch a
// wrong row in it. X(field) for text fields; X(field, default) for integer fields. Numbered in
// this order, each search width is consistent: a minimum below its maximum, a retry beam above
// the first.
#define RECOG_TEXT_FIELDS(X)                                                                      \
  X(language) X(macFile) X(modelCountFile) X(pinyinType) X(dicFile) X(wpaFile) X(wpaAddendaFile)   \
  X(pyTableFile) X(qiYinFile) X(tnmFile) X(featureConfigFile) X(wavFile) X(wavFileList) X(txtFile) \
  X(sylFile) X(netFile) X(outputDir) X(outWavDir) X(function) X(outputXmlFile)                     \
  X(phoneRank2scoreParamFile) X(scoreDiscountParamFile) X(cmParamFile) X(epsFile) X(inputLabFile)  \
  X(ptParamFile) X(volCheckPrmFile) X(fillerType)

#define RECOG_INT_FIELDS(X)                                                                         \
  X(useAllModelAsCompetingModel, 0) X(usePaddedHardSp, 1) X(usePaddedSoftSil, 1)                    \
  X(useLeadingTrailingSil, 1) X(getUvScore, 0) X(getPitch, 0) X(useEpd, 0) X(netType, 0)            \
  X(minCandidateNum, 0) X(maxCandidateNum, 0) X(probTh, 0) X(retryProbTh, 0) X(retryMinCandidateNum, 0) \
  X(comparisonMode, 0) X(wordPenalty, 0) X(nodePenalty, 0)                                          \
  X(useWaveReject, 0) X(useDescCandidateNum, 1) X(useSpecSubtraction, 0) X(addLink4stopAnywhere, 0) \
  X(addLink4startAnywhere, 0) X(addLink4forwardJump, 0) X(addLink4skippableTrailingSil, 0)          \
  X(addLink4skippableLeadingSil, 0)
