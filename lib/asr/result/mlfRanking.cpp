// Pitched flags, node volumes and the ranking of every scored phone among its competitors.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "fatalError.h"
#include "fileUtil.h"
#include "mlf.h"
#include "sortWithIndex.h"
#include "stringUtil.h"
#include "viterbi.h"

namespace {

// The source tag printed at the end of each error message of this file.
const char* const kSource = "lib\\mlf";

// Returns the text before the first '+', or the whole name when it has none: "a+b" gives "a".
std::string baseName(const std::string& name) { return name.substr(0, name.find('+')); }

// What findPhoneRanking needs about the model set, gathered once per call.
struct rankingModels {
  std::vector<std::string> names;
  // The keys are views into the strings in names, so names must not change once it is filled. When
  // a name repeats, emplace keeps its lowest index.
  std::unordered_map<std::string_view, int> firstIndex;  // the first model of each name
  std::vector<int> allCompetitors;                       // every model but sp, sil and fillers
};

// Fills names completely before indexing them, so the views stored in firstIndex point into a
// vector that no longer grows.
void gatherModels(const macroClass& models, rankingModels& set) {
  models.getModelNames(set.names);
  set.firstIndex.reserve(set.names.size());
  for (size_t i = 0; i < set.names.size(); ++i) {
    set.firstIndex.emplace(set.names[i], static_cast<int>(i));
    if (!isFillerNodeName(set.names[i])) set.allCompetitors.push_back(static_cast<int>(i));
  }
}

// A scored phone that cannot be ranked ends the run before any alignment.
void checkRankable(const mlfNode& node, int nodeIndex, const mlfPhone& phone, const rankingModels& set, int frameNum,
                   bool allModels) {
  const char* name = phone.name.c_str();
  // Later lookups of a scored phone's model rely on this check: findPhoneRanking dereferences find
  // without testing it.
  if (set.firstIndex.find(phone.name) == set.firstIndex.end()) {
    fatalErrorf("Error: phone %s of node %d (%s) is not a model name (line %d of file %s)", name, nodeIndex,
                node.name.c_str(), __LINE__, kSource);
  }
  // Pattern mode searches with the text from the first '+' onward, so a name without '+' gives it
  // nothing to search by.
  if (!allModels && phone.name.find('+') == std::string::npos) {
    fatalErrorf("Error: phone %s of node %d (%s) has no '+' to find its competing models by (line %d of file %s)", name,
                nodeIndex, node.name.c_str(), __LINE__, kSource);
  }
  // Fillers are left out of allCompetitors, so such a phone would never meet its own model among
  // them.
  if (allModels && isFillerNodeName(phone.name)) {
    fatalErrorf(
        "Error: phone %s of node %d (%s) is not among the competing models, which leave out sp, sil and "
        "fillers (line %d of file %s)",
        name, nodeIndex, node.name.c_str(), __LINE__, kSource);
  }
  // Accepts begin..end inside 0..frameNum-1, and also end = begin-1 as a phone of zero frames.
  // With 100 frames, 40..39 passes and 40..100 fails. The 64-bit subtraction keeps begin-1 from
  // overflowing.
  if (phone.begin < 0 || phone.end > frameNum - 1 || static_cast<int64_t>(phone.end) < int64_t{phone.begin} - 1) {
    fatalErrorf(
        "Error: phone %s of node %d (%s) spans frames %d to %d, outside the %d feature frames (line %d of "
        "file %s)",
        name, nodeIndex, node.name.c_str(), phone.begin, phone.end, frameNum, __LINE__, kSource);
  }
}

void checkStreams(const macroClass& models, int vecSize) {
  int64_t width = 0;
  // The loop stops at MAX_STREAM_NUM so a bad stream count never reads past m_streamWidth. The
  // widths are summed in 64 bits.
  for (int k = 0; k < models.m_streamNum && k < MAX_STREAM_NUM; ++k) width += models.m_streamWidth[k];
  if (models.m_streamNum < 1 || models.m_streamNum > MAX_STREAM_NUM || width > vecSize) {
    fatalErrorf(
        "Error: the %d model streams need %lld values per frame, the features have vecSize=%d (line %d of "
        "file %s)",
        models.m_streamNum, static_cast<long long>(width), vecSize, __LINE__, kSource);
  }
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (!n.empty() && n == name) return true;
  }
  return false;
}

}  // namespace

void mlfClass::setPitchedFlag(dictClass& dict, const recogParam& param) {
  // Reads the list into dict.m_qiYin on each call, before any phone is flagged.
  strVecRead(param.qiYinFile.c_str(), dict.m_qiYin, 0);
  for (mlfNode& node : m_node) {
    for (mlfPhone& phone : node.phone) {
      // A phone is unpitched when its name starts with sil+, is sil or sp, or has a listed base
      // name. For example, when "a" is listed, phone "a+b" is unpitched.
      phone.pitched =
          !(startsWithSilPlus(phone.name) || phone.name == "sil" || phone.name == "sp" ||
            std::find(dict.m_qiYin.begin(), dict.m_qiYin.end(), baseName(phone.name)) != dict.m_qiYin.end());
    }
  }
}

void mlfClass::setNodeVolume(const int* volumes, int count) {
  for (mlfNode& node : m_node) {
    node.volume.clear();
    // Clamps the node's frames to the volume count. With begin 95, end 104 and 100 volumes, frames
    // 95 to 99 are copied; a node lying wholly past the end gets an empty list.
    const int64_t first = std::max<int64_t>(node.begin, 0);
    const int64_t last = std::min<int64_t>(node.end, int64_t{count} - 1);
    for (int64_t i = first; i <= last; ++i) node.volume.push_back(static_cast<float>(volumes[i]));
  }
}

void mlfClass::epsFileRead(const char* path, std::vector<epsEntry>& list) {
  std::vector<std::string> lines;
  strVecRead(path, lines, '%');
  list.clear();
  std::vector<std::string> fields;
  for (const std::string& line : lines) {
    strSplit(line, '\t', fields, 0);
    // The first tab field names the phone, and the remaining fields are its tolerated names.
    epsEntry& entry = list.emplace_back();
    entry.name = fields[0];
    entry.epsName.assign(fields.begin() + 1, fields.end());
  }
}

void mlfClass::findPhoneRanking(const float* features, int vecSize, int frameNum, const macroClass& models,
                                viterbiClass& viterbi, const recogParam& param) {
  viterbi.clearStateProbCache();
  const bool allModels = param.useAllModelAsCompetingModel != 0;
  rankingModels set;
  gatherModels(models, set);

  int64_t scoredFrames = 0;
  bool anyScored = false;
  for (size_t k = 0; k < m_node.size(); ++k) {
    for (const mlfPhone& phone : m_node[k].phone) {
      if (!isScoredPhone(m_node[k], phone)) continue;
      checkRankable(m_node[k], static_cast<int>(k), phone, set, frameNum, allModels);
      // A zero-frame phone adds nothing. The 64-bit sum is checked against INT_MAX before it is
      // narrowed.
      scoredFrames += int64_t{phone.end} - phone.begin + 1;
      anyScored = true;
    }
  }
  // Streams are checked only when at least one phone will be scored against the models.
  if (anyScored) checkStreams(models, vecSize);
  if (scoredFrames > INT_MAX) {
    fatalErrorf("Error: the scored phones span %lld frames, more than %d (line %d of file %s)",
                static_cast<long long>(scoredFrames), INT_MAX, __LINE__, kSource);
  }
  m_scoredFrameNum = static_cast<int>(scoredFrames);

  const bool useEps = !param.epsFile.empty();
  if (useEps) {
    // The eps file is read once and kept in m_eps for later calls.
    if (m_eps.empty()) epsFileRead(param.epsFile.c_str(), m_eps);
    for (mlfNode& node : m_node) {
      for (mlfPhone& phone : node.phone) {
        if (!isScoredPhone(node, phone)) continue;
        // The first entry with the phone's name wins. If no entry matches, the list stays empty
        // and nothing is tolerated.
        phone.epsName.clear();
        for (const epsEntry& entry : m_eps) {
          if (entry.name == phone.name) {
            phone.epsName = entry.epsName;
            break;
          }
        }
      }
    }
  }

  m_scoredNodeNum = 0;
  std::vector<int> patternMatches;
  for (mlfNode& node : m_node) {
    if (!isScoredNode(node)) continue;
    ++m_scoredNodeNum;
    for (mlfPhone& phone : node.phone) {
      if (!isScoredPhone(node, phone)) continue;
      // checkRankable has already proved the name is present, so find cannot return end here.
      phone.modelIndex = set.firstIndex.find(phone.name)->second;
      const std::vector<int>* competitors = &set.allCompetitors;
      if (!allModels) {
        // checkRankable guarantees a '+' here, so the search text runs from it to the end of the
        // name.
        strVecLinSearch(set.names, phone.name.substr(phone.name.find('+')), patternMatches, 2);
        competitors = &patternMatches;
      }
      phone.competingModelIndex = *competitors;
      phone.competingModelLogLike.clear();
      phone.competingModelLogLike.reserve(competitors->size());
      for (int model : *competitors) {
        const float logLike = viterbi.modelProb(features, vecSize, phone.begin, phone.end, models, model, frameNum);
        phone.competingModelLogLike.push_back(logLike);
        // ownLogLike is set only when the phone's own model is among the competitors.
        if (set.names[static_cast<size_t>(model)] == phone.name) phone.ownLogLike = logLike;
      }
      // Ties keep the order of the quicksort's steps, which the tolerance walk and the XML show.
      floatVecSortWithIndex(phone.competingModelLogLike, phone.competingModelLogLike, phone.competingModelIndex);
      // The rank walk below expects the highest log likelihood first, with the indices reversed in
      // step.
      std::reverse(phone.competingModelLogLike.begin(), phone.competingModelLogLike.end());
      std::reverse(phone.competingModelIndex.begin(), phone.competingModelIndex.end());

      const int count = static_cast<int>(phone.competingModelLogLike.size());
      int below = 0;
      while (below < count && !(phone.competingModelLogLike[static_cast<size_t>(below)] < phone.ownLogLike)) ++below;
      phone.rank = below - 1;
      if (useEps) {
        int tolerated = 0;
        // Walks back from just above the own model and stops at the first competitor not in the
        // phone's eps names. For example, rank 2 with position 1 listed and position 0 not gives
        // tolerated 1 and rank 1.
        for (int pos = phone.rank - 1; pos >= 0; --pos) {
          const int model = phone.competingModelIndex[static_cast<size_t>(pos)];
          if (!listed(phone.epsName, set.names[static_cast<size_t>(model)])) break;
          ++tolerated;
        }
        phone.rank -= tolerated;
      }
      const int frames = phone.end - phone.begin + 1;
      phone.timeRatio =
          m_scoredFrameNum == 0 ? 0.0f : static_cast<float>(frames) / static_cast<float>(m_scoredFrameNum);
      phone.rankRatio = static_cast<float>(phone.rank) / static_cast<float>(count);
    }
  }
}
