/*
 * Reads the parameter file into a recogParam and runs one recording through the whole pipeline.
 * recogParamRead resets to defaults and applies each key in file order. Unknown keys, overlong
 * text, non-numeric integers and a bad netType are fatal, and the search widths are checked once
 * all keys are in. recogWaveFile reads and preprocesses the audio. recogWave checks output names
 * and resource keys, loads models, reads dictionaries, prepares the net and checks the retry
 * arena. It then computes features with frame size 320 and overlap 160 and hands everything to
 * recogCore. Each stage runs inside a phase timer and names itself for the out-of-memory message.
 */
#include "recogTask.h"

#include <string>
#include <vector>

#include "audioRead.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "outputNames.h"
#include "recogCore.h"
#include "recogPhases.h"
#include "recogStep.h"
#include "resourceKeys.h"
#include "stopwatch.h"

namespace {

// Widths that cannot work: a negative one, a minimum the maximum undercuts, a second search no
// wider than the first. Checked once all keys are read, so that their order does not matter.
void checkSearchWidth(const char* recogParamFile, const recogParam& param) {
  // Each of these four must be zero or more.
  const struct {
    const char* key;
    int value;
  } counts[] = {{"probTh", param.probTh},
                {"minCandidateNum", param.minCandidateNum},
                {"retryProbTh", param.retryProbTh},
                {"retryMinCandidateNum", param.retryMinCandidateNum}};
  for (const auto& c : counts) {
    if (c.value < 0) {
      fatalErrorf("Error in parsing %s, %s = %d is negative (line %d in %s)", recogParamFile, c.key, c.value,
                  28, "lib\\recogTask");
    }
  }
  // Left out, the minimum keeps a run of any maxCandidateNum as it was.
  if (param.minCandidateNum > 0 && param.minCandidateNum > param.maxCandidateNum) {
    fatalErrorf("Error in parsing %s, minCandidateNum = %d is above maxCandidateNum = %d (line %d in %s)",
                recogParamFile, param.minCandidateNum, param.maxCandidateNum, 34, "lib\\recogTask");
  }
  // retryProbTh 0 turns the second search off; 300 with probTh 300 is fatal because the second
  // beam would be no wider.
  if (param.retryProbTh > 0 && param.retryProbTh <= param.probTh) {
    fatalErrorf("Error in parsing %s, retryProbTh = %d is not above probTh = %d (line %d in %s)", recogParamFile,
                param.retryProbTh, param.probTh, 38, "lib\\recogTask");
  }
}

}  // namespace

void recogTaskClass::recogParamRead(const char* recogParamFile, recogParam& param) {
  std::vector<std::string> keys, values;
  std::vector<int> lineNumbers;
  keyValueRead(recogParamFile, keys, values, &lineNumbers);
  // Defaults come first, so a key absent from the file keeps its table default; a key given twice
  // keeps its later value.
  recogParamSetDefaults(param);
  for (size_t i = 0; i < keys.size(); ++i) {
    const recogParamKey* key = recogParamFind(keys[i]);
    // An unknown key is fatal rather than ignored.
    if (key == nullptr) {
      fatalErrorf("Error in parsing %s, unknown key = %s (line %d in %s)", recogParamFile, keys[i].c_str(), 180,
                  "lib\\recogTask");
    }
    // Only text keys can fail here; the reported maximum is the limit from that key's row.
    if (!recogParamFits(*key, values[i])) {
      fatalErrorf("Error in parsing %s, value of key %s too long (length=%d, max=%d)", recogParamFile,
                  keys[i].c_str(), static_cast<int>(values[i].size()), key->maxLength);
    }
    // Read by its leading digits, "2000x" or "1e12" would be another number without a word.
    if (!recogParamAssign(param, *key, values[i])) {
      // lineNumbers gives the file line of the offending key.
      fatalErrorf("Error in parsing %s, line %d: %s (line %d in %s)", recogParamFile, lineNumbers[i],
                  recogParamNotANumber(*key, values[i]).c_str(), __LINE__, "lib\\recogTask");
    }
    // Any other value would skip the listing of the paths and then build a tree net of none.
    if (key->number == &recogParam::netType && param.netType != 0 && param.netType != 1) {
      // The check runs just after netType is assigned, found by comparing the row's member
      // pointer.
      fatalErrorf("Error in parsing %s, netType = %d is neither 0 (tree net) nor 1 (sausage net) (line %d in %s)",
                  recogParamFile, param.netType, 62, "lib\\recogTask");
    }
  }
  // Runs once all keys are applied, so the checks see final values.
  checkSearchWidth(recogParamFile, param);
}

int recogTaskClass::recogWaveFile(recogParam& param, mlfClass& result) {
  int sampleRate = 0, bitsPerSample = 0, channels = 0;
  std::vector<int> samples;
  {
    recogPhaseTimer phase(&recogPhaseTimes::preparation);
    recogStepBegin("reading the recording " + param.wavFile);
    samples = audioRead(param.wavFile.c_str(), sampleRate, bitsPerSample, channels);
    // The time covers the preparation, not the reading.
    Stopwatch clock;
    // Preprocessing may change the samples and the result before they are passed on.
    wavePreprocess(samples, sampleRate, bitsPerSample, channels, param, result);
    clock.lap(("Read wave file \"" + param.wavFile + "\"").c_str());
  }
  // The sample vector lives until recogWave returns, so the pointer stays valid.
  return recogWave(param, result, samples.data(), static_cast<int>(samples.size()), sampleRate, bitsPerSample);
}

int recogTaskClass::recogWave(recogParam& param, mlfClass& result, const int* samples, int sampleCount,
                              int sampleRate, int bitsPerSample) {
  // Both checks run before anything is loaded, so a bad setting fails before the slow steps.
  checkXmlFileNameIsFree(param);
  checkResourceKeys(param);
  // Destroyed in reverse order: net, text object, dictionary, model set.
  macroClass models;
  dictClass dict;
  textClass text;
  netClass net;
  {
    recogPhaseTimer phase(&recogPhaseTimes::modelLoad);
    recogStepBegin("loading the models " + param.macFile);
    Stopwatch clock;
    models.loadMacro(param.macFile.c_str(), 1);
    models.readModelCount(param.modelCountFile.c_str());
    clock.lapf("Read \"%s\" (modelNum=%d) and \"%s\"", param.macFile.c_str(), models.m_modelNum,
               param.modelCountFile.c_str());
  }
  int candidateNum = 0, arenaLen = 0;
  {
    recogPhaseTimer phase(&recogPhaseTimes::netPreparation);
    recogStepBegin("preparing the texts and the net");
    // Order matters: dictRead needs the loaded models, netPrepare needs the dictionary and texts
    // and yields candidateNum and arenaLen, and the retry arena depends on the finished net.
    dictRead(param, models, dict, text);
    netPrepare(param, models, dict, text, net, &candidateNum, &arenaLen);
    // Runs before the features and the first search, so a retry arena that cannot be had ends the
    // run before the long work.
    checkRetryArena(param, net, models.m_modelNum);
  }
  int frameNum = 0, vecSize = 0, beginFrame = 0;
  std::vector<float> features;
  {
    recogPhaseTimer phase(&recogPhaseTimes::mfcc);
    recogStepBegin("computing the features");
    // The same frame size and overlap go to recogCore, which needs them to line the volume frames
    // up with beginFrame.
    features = wave2feature(param, samples, sampleCount, sampleRate, bitsPerSample, 320, 160, &frameNum, &vecSize,
                            &beginFrame);
  }
  std::vector<int> textIndices =
      recogCore(param, samples, sampleCount, sampleRate, bitsPerSample, 320, 160, beginFrame, features.data(),
                vecSize, frameNum, models.m_modelNum, arenaLen, candidateNum, models, dict, text, net, result);
  // The first recognised text index, which recogCore guarantees exists.
  return textIndices.front();
}

// Null unless a benchmark points it at a record, so the phase timers add nothing in normal runs.
recogPhaseTimes* recogPhaseHook = nullptr;
