#pragma once
#include <string>
#include <vector>

// The result of one speechScorer run.
class mlfClass {
 public:
  mlfClass();
  ~mlfClass();

  float m_logProb;      // score of the reported search candidate
  std::string m_path;   // the recognised syllable or phonetic-alphabet path
  std::string m_tone;   // its tones
  std::string m_mpa;    // the path in MPA romanisation
  std::string m_hanYu;  // the path in HanYu romanisation
  std::string m_kdx;    // the path in KDX romanisation
  std::vector<std::string> m_text;  // the recognised texts
  float m_overallScore;
  std::string m_errorMessage;  // the fatal message caught by main, whole
  int m_error;                 // 1 when m_errorMessage holds a caught message
  std::vector<std::string> m_warningMessage;  // warnings for the XML result, such as the volume check's
};
