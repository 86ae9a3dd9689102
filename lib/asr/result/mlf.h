#pragma once
// The result of one speechScorer run: the time-aligned nodes (English words, Chinese syllables)
// with their phones, and what the later steps attach to them and to the whole utterance.
// Frames are 10 ms feature frames; begin and end are both included.
#include <climits>
#include <string>
#include <vector>

#include "dict.h"
#include "macro.h"
#include "net.h"
#include "recogParam.h"

struct viterbiCandidate;
class viterbiClass;

struct mlfPhone {
  std::string name;     // model name
  int modelIndex = -1;  // into the model set; -1 until known
  int begin = 0;
  int end = 0;
  // Path score when the phone was closed, or the score of its label line.
  float cumLogLike = 0;
  float ownLogLike = 0;
  std::vector<int> competingModelIndex;  // best first
  std::vector<float> competingModelLogLike;
  std::vector<float> cmParam;
  std::vector<std::string> epsName;  // models that do not count against the rank
  int rank = -1;
  float rankRatio = -1;
  float timeRatio = -1;
  float timberScore = -1;
  float timberScores[4] = {-1, -1, -1, -1};
  bool pitched = false;
  std::vector<float> volume;  // per frame
  std::vector<float> pitch;   // per frame, in semitones
};

struct mlfNode {
  std::string name;  // phonetic alphabets: a pronunciation-dictionary word or a label-file word
  std::string text;  // a word or a Big5 character; empty for sp, sil and fillers
  int begin = 0;
  int end = 0;
  float timberScore = -1;
  float timberScores[4] = {-1, -1, -1, -1};
  std::vector<mlfPhone> phone;  // in time order
  std::vector<float> volume;
  std::vector<float> pitch;
  float weight = 0;
};

// One line of an eps file: models that, ranked just above a phone of model name, do not count.
struct epsEntry {
  std::string name;
  std::vector<std::string> epsName;
};

// One keyword of the keyword mode; the recognition core keeps these itself.
struct mlfKeyword {
  std::string name;
  float score = 0;
  std::vector<int> nodeRange;  // first and last node index in m_node
  std::vector<int> textIndex;
};

// sp, sil and the fillers, matched whole: nodes that carry no text and are not scored.
bool isFillerNodeName(const std::string& name);
// The one test of what the ranking, the discount factors and the scores grade.
bool isScoredNode(const mlfNode& node);
bool isScoredPhone(const mlfNode& node, const mlfPhone& phone);
bool startsWithSilPlus(const std::string& name);

// The discount-factor types, in the order of m_discountOccurrence.
constexpr int DISCOUNT_TYPE_NUM = 7;

class mlfClass {
 public:
  mlfClass();
  ~mlfClass();

  // Replaces m_node by the closed nodes of the candidate with their phones. Only the first
  // sylNum and phoneNum entries are read; phones after the last closed node are dropped.
  void path2mlf(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                const macroClass& macro);
  void path2node(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                 const macroClass& macro);
  // Appends the closed phones to the nodes of path2node and resets every score.
  void path2phone(const viterbiCandidate& cand, const netClass& net, const std::vector<pronDictEntry>& pronDict,
                  const macroClass& macro);
  // Replaces m_node by the lines "start end phone score [word]" of a label file; times in
  // 100 ns units. A line with a word starts a node. A phone that ends after lastFrame, ends
  // before it starts or starts before the phone before it is fatal.
  void labFileRead(const char* path, int lastFrame = INT_MAX);
  // Hands the words of text to the nodes in order; sp, sil and fillers get none.
  void setNodeText(std::string text, const recogParam& param);
  void shiftFrames(int offset);

  // Reads qiYinFile into dict.m_qiYin (at every call) and sets pitched of every phone.
  void setPitchedFlag(dictClass& dict, const recogParam& param);
  // volume of every node: volumes[i] for its frames i with 0 <= i < count.
  void setNodeVolume(const int* volumes, int count);
  // Aligns every scored phone with its competitors over rows begin..end of the frameNum x vecSize
  // matrix and sets its model index, competitors (best first), rank and ratios. Empties the
  // state-likelihood cache of viterbi first.
  void findPhoneRanking(const float* features, int vecSize, int frameNum, const macroClass& models,
                        viterbiClass& viterbi, const recogParam& param);
  // Empties list and fills it from the lines "name TAB tolerated TAB tolerated ..." of path.
  static void epsFileRead(const char* path, std::vector<epsEntry>& list);
  // The seven occurrences over nodes first..last (inclusive) and their weights.
  void computeDiscountFactors(int first, int last, bool complete);
  // The four timber scores of every phone and node, and the discounted utterance score over
  // nodes first..last.
  void computeScore(int first, int last, const recogParam& param, const macroClass& models);
  // The XML result, lines ending in LF; path form: the same written in text mode (CR LF).
  void xmlWrite(const macroClass& macro, std::string& document, const char* language) const;
  void xmlWrite(const macroClass& macro, const char* path, const char* language) const;

  std::vector<mlfNode> m_node;
  int m_scoredFrameNum;
  float m_logProb;  // score of the reported search candidate
  int m_scoredNodeNum;
  std::vector<int> m_discountOccurrence;  // per discount-factor type
  std::vector<float> m_discountRatio;
  float m_timberScore;
  std::string m_path;   // the recognised syllable or phonetic-alphabet path
  std::string m_tone;   // its tones
  std::string m_mpa;    // the path in MPA romanisation
  std::string m_hanYu;  // the path in HanYu romanisation
  std::string m_kdx;    // the path in KDX romanisation
  std::vector<int> m_textIndex;
  std::vector<std::string> m_text;  // the recognised texts
  int m_actualSylNum;               // -1 until set
  int m_identifiedSylNum;
  float m_overallScore;
  std::string m_errorMessage;  // the fatal message caught by main, whole
  int m_error;                 // 1 when m_errorMessage holds a caught message
  std::vector<std::string> m_sylItem;
  std::vector<std::string> m_textItem;
  std::vector<epsEntry> m_eps;
  std::vector<float> m_phoneRank2scoreParam;
  std::vector<std::string> m_warningMessage;  // warnings for the XML result, such as the volume check's
};
