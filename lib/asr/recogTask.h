#pragma once

#include "mlf.h"
#include "recogParam.h"

// The recognition task of one speechScorer run; its operations form the pipeline.
class recogTaskClass {
 public:
  // Defaults, then the key=value pairs of the file in file order. Fatal for an unknown key or
  // a value longer than its field; pairs before the fatal one stay applied.
  void recogParamRead(const char* recogParamFile, recogParam& param);

  // Runs the whole pipeline on param.wavFile; returns the index of the first recognised text.
  int recogWaveFile(recogParam& param, mlfClass& result);
};
