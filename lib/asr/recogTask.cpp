#include "recogTask.h"

#include <string>
#include <vector>

#include "audioRead.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "stopwatch.h"

void recogTaskClass::recogParamRead(const char* recogParamFile, recogParam& param) {
  std::vector<std::string> keys, values;
  keyValueRead(recogParamFile, keys, values);
  recogParamSetDefaults(param);
  for (size_t i = 0; i < keys.size(); ++i) {
    const recogParamKey* key = recogParamFind(keys[i]);
    if (key == nullptr) {
      fatalErrorf("Error in parsing %s, unknown key = %s (line %d in %s)", recogParamFile, keys[i].c_str(), 180,
                  "lib\\recogTask");
    }
    if (!recogParamFits(*key, values[i])) {
      fatalErrorf("Error in parsing %s, value of key %s too long (length=%d, max=%d)", recogParamFile,
                  keys[i].c_str(), static_cast<int>(values[i].size()), key->maxLength);
    }
    recogParamAssign(param, *key, values[i]);
  }
}

int recogTaskClass::recogWaveFile(recogParam& param, mlfClass& result) {
  int sampleRate = 0, bitsPerSample = 0, channels = 0;
  std::vector<int> samples = audioRead(param.wavFile.c_str(), sampleRate, bitsPerSample, channels);
  // The time covers the preparation, not the reading.
  Stopwatch clock;
  wavePreprocess(samples, sampleRate, bitsPerSample, channels, param, result);
  clock.lap(("Read wave file \"" + param.wavFile + "\"").c_str());
  fatalError("Error: the recognition pipeline is not built yet (recogWaveFile)");
}
