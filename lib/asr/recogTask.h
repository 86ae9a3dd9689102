#pragma once
#include <vector>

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

  // Brings a recording as audioRead gives it (8 or 16 bits, channels interleaved) to mono 16-bit
  // samples at 16000 Hz with an integer mean of 0, updating the three values. A failed volume
  // check becomes a warning of the result, or fatal with useWaveReject; steady noise is
  // subtracted when useSpecSubtraction asks for it, which also clears useDescCandidateNum.
  // Fewer than 480 samples at 16000 Hz are fatal.
  void wavePreprocess(std::vector<int>& samples, int& sampleRate, int& bitsPerSample, int& channels,
                      recogParam& param, mlfClass& result);
};
