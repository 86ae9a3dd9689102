#pragma once
// Hand-made result objects and scoring files for the ranking, discount and score tests.
#include <string>
#include <vector>

#include "mlf.h"
#include "recogParam.h"

namespace testsupport {

mlfPhone handPhone(const std::string& name, int begin, int end);
// A node spanning frames begin..end with the given phones.
mlfNode handNode(const std::string& name, int begin, int end, std::vector<mlfPhone> phones = {});
// A node spanning its phones, one after another from begin, of the given frame counts.
mlfNode handNode(const std::string& name, int begin, const std::vector<std::pair<std::string, int>>& phones);

// The contents of the scoring files; an empty text leaves its parameter empty (no file),
// except qiYin, which is always written.
struct ScoringFiles {
  std::string qiYin;
  std::string eps;
  std::string rank2score = "0.05 0.5 0\n";
  std::string discount = "0.9 0.9 0.9 0.9 0.9 0.9 0.9\n";
  std::string cmParam;
};

// Writes the files into dir and returns the parameters that name them.
recogParam scoringParam(const std::string& dir, const ScoringFiles& files, int useAllModels = 0);

}  // namespace testsupport
