#pragma once
// The real English models on an espeak-ng sentence: features from the MFCC front end and a node
// list from the sentence's wpa pronunciations, the speech split evenly among the phones.
#include <string>
#include <vector>

#include "macro.h"
#include "mlf.h"

namespace testsupport {

struct EnglishScoringCase {
  macroClass models;
  std::vector<float> features;
  int vecSize = 0;
  int frameNum = 0;
  std::vector<mlfNode> nodes;  // sil, the words, sil
};

// Fills the case from dataDir (../shared/data/english), making the recording in workDir.
void makeEnglishScoringCase(EnglishScoringCase& c, const std::string& dataDir, const std::string& workDir);

}  // namespace testsupport
