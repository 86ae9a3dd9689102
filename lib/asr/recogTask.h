#pragma once
#include <string>
#include <vector>

#include "dict.h"
#include "macro.h"
#include "mlf.h"
#include "net.h"
#include "pitch.h"
#include "recogParam.h"
#include "text.h"

class viterbiClass;

// The width of one search: the candidates kept per frame, the beam, and the floor of the list
// that useDescCandidateNum shrinks.
struct searchWidth {
  int candidateNum;
  int probTh;
  int minCandidateNum;
};

// The recognition task of one speechScorer run; its operations form the pipeline.
class recogTaskClass {
 public:
  // Defaults, then the key=value pairs of the file in file order. Fatal for an unknown key or
  // a value longer than its field; pairs before the fatal one stay applied. Then fatal for a
  // search width that cannot work: a negative probTh or candidate minimum, a minCandidateNum
  // above maxCandidateNum, a retryProbTh not above probTh.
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

  // The body of a run on prepared samples: resources, net, features and the recognition core.
  int recogWave(recogParam& param, mlfClass& result, const int* samples, int sampleCount, int sampleRate,
                int bitsPerSample);

  // The dictionaries of the language and the normalisation rules.
  void dictRead(const recogParam& param, macroClass& models, dictClass& dict, textClass& text);

  // Texts, syllable paths, the net (and the English pronunciation dictionary); writes the
  // intermediate files into outputDir when it is set. netType becomes 0 with a sylFile.
  void netPrepare(recogParam& param, macroClass& models, dictClass& dict, textClass& text, netClass& net,
                  int* candidateNum, int* arenaLen);

  // The MFCC features of the detected span (the whole recording without end-point detection),
  // frameNum rows of vecSize floats; beginFrame is the span's first frame.
  std::vector<float> wave2feature(const recogParam& param, const int* samples, int sampleCount, int sampleRate,
                                  int bitsPerSample, int frameSize, int overlap, int* frameNum, int* vecSize,
                                  int* beginFrame);

  // Search, text, nodes and scores of the utterance, then the output files; returns the indexes
  // of the recognised texts.
  std::vector<int> recogCore(recogParam& param, const int* samples, int sampleCount, int sampleRate,
                             int bitsPerSample, int frameSize, int overlap, int beginFrame, const float* features,
                             int vecSize, int frameNum, int modelNum, int arenaLen, int candidateNum,
                             macroClass& models, dictClass& dict, textClass& text, netClass& net, mlfClass& result);

  // Writes outputDir/confusingPath.txt. With a sylFile ending in "syl2" and a path other than the
  // designated (first) one recognised, lists each word node that differs from its designated
  // syllable and re-aligns it with that syllable on its own frames, using search at the width of
  // the search that gave the path. Node frames count from the first feature row.
  void confusingPathCheck(const recogParam& param, const float* features, int vecSize, int frameNum,
                          const searchWidth& width, viterbiClass& search, const macroClass& models, dictClass& dict,
                          const textClass& text, const std::vector<int>& sylIndices, mlfClass& result);

  // Per-frame volume and pitch of the whole recording for every node and phone of the result,
  // whose frames count from the start of the recording.
  void computeVolumePitch(const int* samples, int sampleCount, ptParam& pt, mlfClass& result);
};
