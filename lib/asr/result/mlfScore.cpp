// The four timber scores of phones and nodes, and the discounted utterance score.
#include <cmath>
#include <cstdio>

#include "bellScore.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "mlf.h"
#include "mlfRange.h"
#include "stringUtil.h"

namespace {

const char* const kSource = "lib\\mlf";
constexpr int kBellParamNum = 3;
constexpr int kCmParamFieldNum = 6;
// Applied to the score: every discount type but the syllable count difference.
constexpr int kUnappliedDiscountType = 4;

// Reads a number file and refuses one too short to use or with a number that would turn a score
// into NaN, an infinity or a negative value.
std::vector<float> readParamNumbers(const std::string& path, int needed, bool nonNegative) {
  std::vector<float> values;
  floatVecRead(path.c_str(), values);
  // Only the first needed numbers are checked; any further ones are returned unchecked.
  if (static_cast<int>(values.size()) < needed) {
    fatalErrorf("Error: %s holds %d numbers, at least %d are needed (line %d of file %s)", path.c_str(),
                static_cast<int>(values.size()), needed, __LINE__, kSource);
  }
  for (int i = 0; i < needed; ++i) {
    const float v = values[static_cast<size_t>(i)];
    if (!std::isfinite(v) || (nonNegative && v < 0)) {
      fatalErrorf("Error: number %d of %s is %g, which is not %s (line %d of file %s)", i + 1, path.c_str(),
                  static_cast<double>(v), nonNegative ? "a finite number of 0 or more" : "a finite number", __LINE__,
                  kSource);
    }
  }
  return values;
}

// The bell parameters of timber score 1 from the line of the phone's model.
void readCmParam(const std::vector<std::string>& lines, const mlfPhone& phone, const std::string& path,
                 std::vector<float>& cmParam) {
  // A model index outside the file's lines leads to parsing an empty line, which fails below.
  const bool hasLine = phone.modelIndex >= 0 && static_cast<size_t>(phone.modelIndex) < lines.size();
  const std::string empty;
  const std::string& line = hasLine ? lines[static_cast<size_t>(phone.modelIndex)] : empty;
  std::vector<std::string> fields;
  strSplit(line, '\t', fields, 0);
  float a = 0, b = 0, c = 0;
  // A usable line has exactly six tab fields, the last one like "[0.1 0.5 0]" giving the three
  // bell parameters.
  const bool parsed = hasLine && fields.size() == kCmParamFieldNum &&
                      sscanf(fields[kCmParamFieldNum - 1].c_str(), "[%g %g %g]", &a, &b, &c) == kBellParamNum &&
                      std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
  if (!parsed) {
    // Prints the phone, its index and its line before the run ends.
    printf("modelName=%s\n", phone.name.c_str());
    printf("modelIndex=%d\n", phone.modelIndex);
    printf("contents[%d]=%s\n", phone.modelIndex, line.c_str());
    fatalErrorf("Error: Cannot parse %s (line %d of file %s)", path.c_str(), 727, kSource);
  }
  cmParam.assign({a, b, c});
}

float scoreByRange(const mlfPhone& phone) {
  const std::vector<float>& values = phone.competingModelLogLike;
  if (values.empty()) return 0;
  float lo = values[0], hi = values[0];
  for (float v : values) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  // Equal extremes leave no range to scale by, so the score is 0.
  if (!(lo < hi)) return 0;
  // Places the own score on 0..100 between the lowest and highest, then squares it back onto
  // 0..100: halfway gives x 50 and a score of 25.
  const float x = 100.0f * (phone.ownLogLike - lo) / (hi - lo);
  return x * x / 100.0f;
}

// The own model's posterior among the competitors, with the model counts as priors, in percent.
float scoreByPosterior(const mlfPhone& phone, const macroClass& models) {
  auto logCount = [&](int model) {
    // An index outside the model set adds no prior.
    return model >= 0 && model < models.m_modelNum ? models.m_model[model].logCount : 0.0f;
  };
  // Only pairs present in both lists are summed.
  const size_t n = phone.competingModelIndex.size() < phone.competingModelLogLike.size()
                       ? phone.competingModelIndex.size()
                       : phone.competingModelLogLike.size();
  float sum = 0;
  for (size_t k = 0; k < n; ++k) {
    const float t = logCount(phone.competingModelIndex[k]) + phone.competingModelLogLike[k];
    if (k == 0) {
      sum = t;
      continue;
    }
    // Adds in log space as max + log(1 + exp(min - max)), so exp never overflows. Two terms of -1
    // give about -0.307.
    const float u = sum < t ? sum : t;
    const float v = sum < t ? t : sum;
    const float difference = u - v;
    const float e = static_cast<float>(std::exp(static_cast<double>(difference)));
    const float onePlus = 1.0f + e;
    const float logOnePlus = static_cast<float>(std::log(static_cast<double>(onePlus)));
    sum = v + logOnePlus;
  }
  const float own = logCount(phone.modelIndex) + phone.ownLogLike;
  const float difference = own - sum;
  // Two equal competitors, one of them the own model, give 100 times exp(-0.693), about 50.
  return static_cast<float>(100.0 * std::exp(static_cast<double>(difference)));
}

void setScores(float (&scores)[4], float value) {
  for (float& s : scores) s = value;
}

bool allFinite(const float (&scores)[4], float timberScore) {
  for (float s : scores) {
    if (!std::isfinite(s)) return false;
  }
  return std::isfinite(timberScore);
}

}  // namespace

void mlfClass::computeScore(int first, int last, const recogParam& param, const macroClass& models) {
  checkNodeRange(first, last, m_node.size());
  for (mlfNode& node : m_node) {
    // Every node and phone starts at -1, and those that are not scored keep it.
    setScores(node.timberScores, -1);
    for (mlfPhone& phone : node.phone) setScores(phone.timberScores, -1);
  }
  // Read on the first call and kept in m_phoneRank2scoreParam after that.
  if (m_phoneRank2scoreParam.empty()) {
    m_phoneRank2scoreParam = readParamNumbers(param.phoneRank2scoreParamFile, kBellParamNum, false);
  }
  const bool hasCmFile = fileExists(param.cmParamFile.c_str());
  std::vector<std::string> cmLines;
  if (hasCmFile) strVecRead(param.cmParamFile.c_str(), cmLines, '%');

  for (mlfNode& node : m_node) {
    if (!isScoredNode(node)) continue;
    // A node of only one phone starting with sil+ scores 0 for itself and for that phone.
    if (node.phone.size() == 1 && startsWithSilPlus(node.phone[0].name)) {
      setScores(node.phone[0].timberScores, 0);
      setScores(node.timberScores, 0);
      continue;
    }
    float weighted[4] = {0, 0, 0, 0};
    float timeSum = 0;
    for (mlfPhone& phone : node.phone) {
      if (!isScoredPhone(node, phone)) continue;
      phone.timberScores[0] = bellScore(phone.rankRatio, m_phoneRank2scoreParam);
      if (hasCmFile) {
        readCmParam(cmLines, phone, param.cmParamFile, phone.cmParam);
      } else {
        // Without the cm file, each phone uses the fixed bell parameters 0.05, 0.5 and 0.
        phone.cmParam.assign({0.05f, 0.5f, 0.0f});
      }
      phone.timberScores[1] = bellScore(phone.rankRatio, phone.cmParam);
      phone.timberScores[2] = scoreByRange(phone);
      phone.timberScores[3] = scoreByPosterior(phone, models);
      // Time-weighted average: phones with timeRatio 0.1 and 0.3 scoring 80 and 40 give (8 + 12) /
      // 0.4 = 50.
      for (int i = 0; i < 4; ++i) weighted[i] = weighted[i] + phone.timberScores[i] * phone.timeRatio;
      timeSum = timeSum + phone.timeRatio;
    }
    // Phones of no frames at all leave nothing to average: the node gets 0, not 0 / 0.
    for (int i = 0; i < 4; ++i) node.timberScores[i] = timeSum == 0 ? 0.0f : weighted[i] / timeSum;
    // Only the posterior score is capped at 100.
    if (node.timberScores[3] > 100) node.timberScores[3] = 100;
  }

  // The node weight scales all four scores, but only for nodes first..last and only after
  // averaging.
  for (int k = first; k <= last; ++k) {
    mlfNode& node = m_node[static_cast<size_t>(k)];
    for (float& s : node.timberScores) s = s * node.weight;
  }

  float scoreSum = 0;
  float frameSum = 0;
  // The utterance score is the frame-weighted mean of the second score over the scored nodes in
  // range: 10 frames at 60 and 30 at 80 give 75.
  for (int k = first; k <= last; ++k) {
    const mlfNode& node = m_node[static_cast<size_t>(k)];
    if (!isScoredNode(node)) continue;
    const float frames = static_cast<float>(node.end - node.begin + 1);
    scoreSum = scoreSum + node.timberScores[1] * frames;
    frameSum = frameSum + frames;
  }
  const float utterance = frameSum == 0 ? 0.0f : scoreSum / frameSum;

  // The ratios are read once, each checked to be finite and 0 or more, and then kept.
  if (m_discountRatio.empty()) {
    printf("\tRead %s...\n", param.scoreDiscountParamFile.c_str());
    m_discountRatio = readParamNumbers(param.scoreDiscountParamFile, DISCOUNT_TYPE_NUM, true);
  }
  // The occurrences must already be filled by computeDiscountFactors.
  if (m_discountOccurrence.size() < DISCOUNT_TYPE_NUM) {
    fatalErrorf(
        "Error: %d discount occurrences, %d are needed: computeDiscountFactors comes first (line %d of "
        "file %s)",
        static_cast<int>(m_discountOccurrence.size()), DISCOUNT_TYPE_NUM, __LINE__, kSource);
  }
  double product = 1.0;
  for (int i = 0; i < DISCOUNT_TYPE_NUM; ++i) {
    if (i == kUnappliedDiscountType) continue;
    // Multiplies in each applied type's ratio raised to its occurrence count. A ratio of 0.9 seen
    // twice gives 0.81, and an unseen type gives 1.
    product *= std::pow(static_cast<double>(m_discountRatio[static_cast<size_t>(i)]),
                        m_discountOccurrence[static_cast<size_t>(i)]);
  }
  float discounted = utterance * static_cast<float>(product);
  // A keyword run does not know the actual count (-1), and 0 leaves nothing to compare with.
  if (m_actualSylNum > 0) {
    // Scales by identified over actual syllables: 9 of 10 keeps 90 percent.
    discounted = discounted * (static_cast<float>(m_identifiedSylNum) / static_cast<float>(m_actualSylNum));
  }

  for (size_t k = 0; k < m_node.size(); ++k) {
    mlfNode& node = m_node[k];
    // The published score of each node and phone is the second of the four, -1 for those not
    // scored.
    node.timberScore = node.timberScores[1];
    for (mlfPhone& phone : node.phone) phone.timberScore = phone.timberScores[1];
  }
  m_timberScore = discounted;
  // Both utterance scores carry the same discounted value.
  m_overallScore = discounted;

  for (size_t k = 0; k < m_node.size(); ++k) {
    const mlfNode& node = m_node[k];
    // These checks run after every score is set, so a NaN from any step ends the run and names the
    // node or phone.
    if (!allFinite(node.timberScores, node.timberScore)) {
      fatalErrorf("Error: node %zu (%s) got a score that is not a finite number (line %d of file %s)", k,
                  node.name.c_str(), __LINE__, kSource);
    }
    for (const mlfPhone& phone : node.phone) {
      if (!allFinite(phone.timberScores, phone.timberScore)) {
        fatalErrorf("Error: phone %s of node %zu (%s) got a score that is not a finite number (line %d of file %s)",
                    phone.name.c_str(), k, node.name.c_str(), __LINE__, kSource);
      }
    }
  }
  if (!std::isfinite(discounted) || discounted < 0) {
    fatalErrorf("Error: the utterance score is %g, not a finite number of 0 or more (line %d of file %s)",
                static_cast<double>(discounted), __LINE__, kSource);
  }
}
