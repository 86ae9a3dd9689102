#pragma once
#include <string>
#include <vector>

#include "fbankInfo.h"
#include "featureLayout.h"
#include "melConfig.h"
#include "realFft.h"

// The MFCC front end: turns the samples of one utterance into a feature matrix of one row
// every TARGETRATE, configured by a file of KEY = VALUE lines.
class CMel {
 public:
  CMel() = default;

  // samples: one channel of sampleCount ints, signed 16-bit scale (bitsPerSample 16) or unsigned
  // 0..255 (bitsPerSample 8); another width computes nothing. Reads configPath over the current
  // configuration, replaces the feature matrix and reports its size through the out-parameters.
  // Refused configurations end in fatalError.
  void wave2mfcc(const int* samples, int sampleRate, int bitsPerSample, int sampleCount, const char* configPath,
                 int* numFrames, int* vecSize);

  // Reads KEY = VALUE lines over the current configuration; a missing file is reported on
  // standard output and changes nothing. A key with HTK's module prefix "HPARM:" counts as the
  // key alone; with warnUnreadKeys, every key that sets nothing here (misspelt, another
  // module's) gets a warning naming it and its line.
  void readConfig(const char* path, bool warnUnreadKeys = true);
  void setTargetKind(const std::string& text);
  // The text the kind was last set from (a file's value without its blanks and TABs); empty when
  // none was set.
  const std::string& targetKindText() const { return m_targetKindText; }

  // The matrix of the last analysis: numFrames() rows of vecSize() floats. It belongs to the
  // object: copy it before the object goes away or analyses again.
  const float* features() const { return m_features.data(); }
  int numFrames() const { return m_numFrames; }
  int vecSize() const { return m_vecSize; }
  const melConfig& config() const { return m_config; }
  const fbankInfo& fbank() const { return m_fbank; }

 private:
  void analyse(const int* samples, int sampleCount, int sampleRate, const char* configPath);
  void buildTables(const featureLayout& layout);
  void frame2mfcc(const int* samples, const featureLayout& layout, float* row);

  int m_frameSize = 0;
  int m_frameShift = 0;
  int m_sampPeriod = 0;
  int m_vecSize = 0;
  int m_numFrames = 0;
  std::vector<float> m_features;
  fbankInfo m_fbank;
  std::vector<float> m_hamming;
  std::vector<float> m_lifter;
  melConfig m_config;
  std::string m_targetKindText;
  // Built with the filterbank, once per analysis.
  std::vector<float> m_dct;
  std::vector<float> m_chans;
  realFft m_fft{2};  // sized by each analysis
};
