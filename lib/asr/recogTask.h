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

// Where the MFCC input of a run lies: samples on the 160-sample grid of the feature frames.
struct featureSpan {
  int beginFrame;   // first feature frame, counted from the start of the recording
  int endFrame;
  int firstSample;  // hop * beginFrame
  int lastSample;   // last sample of the 320-sample frame at endFrame, at most the last sample
};

// The span of the speech from beginSample to endSample (the whole recording without end points).
featureSpan featureSpanOf(int beginSample, int endSample, int sampleCount, int frameSize, int overlap);

// Fatal when the filter band of the feature configuration holds no spectral line at sampleRate:
// every recording would have the same features.
void checkFilterBand(const recogParam& param, int sampleRate);

// Fatal unless the features fit the models: their streams together as wide as vecSize, and every
// kind the vector-size line of a mac file names, in any case, equal to the configuration's
// TARGETKIND but for the qualifiers without effect.
void checkFeaturesFitModels(const macroClass& models, const recogParam& param, int vecSize);

// Fatal when outputXmlFile names, within outputDir, one of the files the run writes there under a
// fixed name: one would overwrite the other.
void checkXmlFileNameIsFree(const recogParam& param);

// Fatal, before anything loads, for a language that no run knows and for a file key that the
// language's run needs but is not set, naming the key and the language.
void checkResourceKeys(const recogParam& param);

// The candidates kept per frame and the arena length of the search, from the largest successor
// count of the net; keyword mode (comparisonMode 3) keeps more. The number is raised to
// minCandidateNum, then capped by maxCandidateNum; a negative maxCandidateNum counts as 0; an
// arena of more than INT_MAX slots is fatal.
void candidateNumbers(int maxSuccessorNum, int minCandidateNum, int maxCandidateNum, int comparisonMode,
                      int* candidateNum, int* arenaLen);

// The number of syllables (words) of the first recognised text, by language. Japanese and
// Taiwanese count the syllable path sylIndex names; a sausage net names none (-1), and then
// the identified count stands.
int actualSylNum(const textClass& text, const std::string& language, int textIndex, int sylIndex,
                 int identifiedSylNum);

// The samples without their integer mean, scaled so that the largest magnitude becomes
// 2^(nbits-1). All-equal samples give zeros, unscaled; peakIsZero then tells so.
std::vector<int> pitchWorkingCopy(const int* samples, int sampleCount, int nbits, bool* peakIsZero);

// The first element, then separator and element for each further one; "" for none.
std::string strVec2str(std::vector<std::string> list, const char* separator);
// Elements that name a syllable: none of the unscored node names (sp, sil and the fillers), so
// that the padding of an assessment net does not count and a full path matches its text.
int syllableItemCount(const std::vector<std::string>& list);

// Writes "recogResult.txt" of a result (text indexes and texts, timbre score, romanisations,
// tone, log probability; one line each) and prints its "Saved" line.
void writeRecogResult(const std::string& path, const mlfClass& result);

// The net text of one syllable between a null start and a null end node.
std::vector<std::string> syllableNetVs(const std::string& syllable);

class viterbiClass;

// The width of one search: the candidates kept per frame, the beam, and the floor of the list
// that useDescCandidateNum shrinks.
struct searchWidth {
  int candidateNum;
  int probTh;
  int minCandidateNum;
};

// Ends the run, with the message of a failed arena, when the second search of retryProbTh could
// not have its arena: before the first search, not after it.
void checkRetryArena(const recogParam& param, const netClass& net, int modelNum);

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
