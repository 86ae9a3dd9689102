#pragma once
#include <string>

// Longest text a parameter field holds; txtFile is wider because it may carry the texts themselves.
constexpr int MAX_PARAM_TEXT_LEN = 999;
constexpr int MAX_TXT_FILE_LEN = 9999;

// The parameters of one speechScorer run. Every key of the parameter file is a member of the same
// name; construction gives the defaults of the key table.
struct recogParam {
  recogParam();

  std::string language;
  std::string macFile;
  std::string modelCountFile;
  std::string pinyinType;
  std::string dicFile;
  std::string wpaFile;
  std::string wpaAddendaFile;
  std::string pyTableFile;
  std::string qiYinFile;
  std::string tnmFile;
  std::string featureConfigFile;
  std::string wavFile;
  std::string wavFileList;
  std::string txtFile;  // a file of texts, or the texts themselves separated by '#'
  std::string sylFile;
  std::string netFile;
  std::string outputDir;  // empty: no output files
  std::string outWavDir;
  std::string function;  // "recog" or "assess"
  std::string outputXmlFile;
  std::string phoneRank2scoreParamFile;
  std::string scoreDiscountParamFile;
  std::string cmParamFile;
  std::string epsFile;
  std::string inputLabFile;
  int useAllModelAsCompetingModel;
  int usePaddedHardSp;
  int usePaddedSoftSil;
  int useLeadingTrailingSil;
  std::string ptParamFile;
  std::string volCheckPrmFile;
  std::string fillerType;
  int getUvScore;
  int getPitch;
  int useEpd;
  int netType;  // 1: sausage net, otherwise tree net
  int maxCandidateNum;
  int probTh;  // beam width of the search
  int comparisonMode;
  int wordPenalty;
  int nodePenalty;
  int useWaveReject;
  int useDescCandidateNum;
  int useSpecSubtraction;
  int addLink4stopAnywhere;
  int addLink4startAnywhere;
  int addLink4forwardJump;
  int addLink4skippableTrailingSil;
  int addLink4skippableLeadingSil;
  int minCandidateNum;       // the search keeps at least this many candidates; maxCandidateNum still caps
  int retryProbTh;           // above 0: the beam of a second search when the first path falls short
  int retryMinCandidateNum;  // the second search's minimum, when above minCandidateNum
};

enum class recogParamKind { text, integer };

// One row of the key table: a key of the parameter file and the member it fills.
struct recogParamKey {
  const char* name;
  recogParamKind kind;
  int maxLength;     // text keys: the longest value the field holds
  int defaultValue;  // integer keys; text keys start empty
  std::string recogParam::*text;
  int recogParam::*number;
};

// The row of an exactly matching key name; null for an unknown key.
const recogParamKey* recogParamFind(const std::string& name);

// Empties every text field and sets every integer to its default.
void recogParamSetDefaults(recogParam& param);

// False when a text value is longer than its field; integers always fit.
bool recogParamFits(const recogParamKey& key, const std::string& value);

// Stores a text value whole, an integer value read by paramWholeNumber; false, storing nothing,
// for an integer value that is not a whole number of the int range.
bool recogParamAssign(recogParam& param, const recogParamKey& key, const std::string& value);

// The refusal of such a value, after the name of its source: "KEY = VALUE is not a whole number
// from -2147483648 to 2147483647".
std::string recogParamNotANumber(const recogParamKey& key, const std::string& value);
