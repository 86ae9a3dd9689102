#include "macro.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "fatalError.h"
#include "fileUtil.h"
#include "macroReading.h"
#include "numberUtil.h"
#include "stringUtil.h"

void macroClass::loadMacro(const char* path, int prepare) {
  readMacro(path);
  if (prepare != 0) {
    sortModels(0, m_modelNum - 1);
    prepareModels();
  }
}

void macroClass::readMacro(const char* path) {
  m_model.reset();
  m_modelNum = 0;
  const char* extension = fileExtension(path);
  if (strcmp(extension, "macb") == 0 || strcmp(extension, "MACB") == 0) {
    readMacb(path);
  } else if (strcmp(extension, "mac") == 0 || strcmp(extension, "MAC") == 0) {
    readMac(path);
  } else {
    fatalErrorf("Error in reading \"%s\": The only allowed extension are \"mac\" and \"macb\" (line %d of %s) \n",
                path, __LINE__, MACRO_SOURCE);
  }
}

std::string_view macroClass::modelName(int i) const {
  const char* name = m_model[static_cast<size_t>(i)].name;
  return {name, strnlen(name, MODEL_NAME_SIZE)};
}

namespace {

// The byte ranges of a record that can hold values; the rest of a loaded record is zero. The
// header comes last, so that a visitor may clear each range as it goes.
template <class Visit>
void forEachValueRange(const hmmModel& model, int streamNum, Visit visit) {
  visit(offsetof(hmmModel, transp), sizeof model.transp);
  int states = std::clamp(model.stateNum - 2, 0, MAX_STATE_NUM);
  for (int s = 0; s < states; ++s) {
    size_t state = offsetof(hmmModel, state) + static_cast<size_t>(s) * sizeof(hmmState);
    visit(state, sizeof model.state[s].streamWeight);
    for (int k = 0; k < streamNum; ++k) {
      size_t mixtures = static_cast<size_t>(std::clamp(model.state[s].stream[k].mixtureNum, 0, MAX_MIXTURE_NUM));
      visit(state + offsetof(hmmState, stream) + static_cast<size_t>(k) * sizeof(hmmStream),
            offsetof(hmmStream, mixture) + mixtures * sizeof(hmmMixture));
    }
  }
  visit(0, offsetof(hmmModel, state));
}

// Copies only the bytes that hold values, so that the pages of empty mixture slots stay
// untouched, as they are after loading.
void moveModel(hmmModel& to, const hmmModel& from, int streamNum) {
  auto* target = reinterpret_cast<unsigned char*>(&to);
  auto* source = reinterpret_cast<const unsigned char*>(&from);
  forEachValueRange(to, streamNum, [&](size_t offset, size_t size) { memset(target + offset, 0, size); });
  forEachValueRange(from, streamNum, [&](size_t offset, size_t size) { memcpy(target + offset, source + offset, size); });
}

}  // namespace

// Sorting an index permutation and then moving every record once, along the cycles of the
// permutation, costs about the same whatever the order of the file (a quicksort swapping
// 32 KB records would not) and needs no second array.
void macroClass::sortModels(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, m_modelNum - 1);
  if (first >= last) return;
  std::vector<int> source(static_cast<size_t>(last - first + 1));  // source[i]: the record for first + i
  std::iota(source.begin(), source.end(), first);
  std::stable_sort(source.begin(), source.end(), [this](int a, int b) { return modelName(a) < modelName(b); });
  std::unique_ptr<hmmModel> held;
  for (int start = first; start <= last; ++start) {
    if (source[static_cast<size_t>(start - first)] == start) continue;
    if (!held) held = std::make_unique<hmmModel>();
    moveModel(*held, m_model[start], m_streamNum);
    int to = start;
    for (;;) {
      int& from = source[static_cast<size_t>(to - first)];
      int next = from;
      from = to;  // placed
      if (next == start) {
        moveModel(m_model[to], *held, m_streamNum);
        break;
      }
      moveModel(m_model[to], m_model[next], m_streamNum);
      to = next;
    }
  }
}

void macroClass::prepareModels() {
  for (int n = 0; n < m_modelNum; ++n) {
    hmmModel& model = m_model[n];
    for (int s = 0; s < model.stateNum - 2; ++s) {
      for (int k = 0; k < m_streamNum; ++k) {
        hmmStream& stream = model.state[s].stream[k];
        for (int m = 0; m < stream.mixtureNum; ++m) {
          hmmMixture& mix = stream.mixture[m];
          for (int e = 0; e < m_streamWidth[k]; ++e) {
            float inverse = 1.0f / std::max(mix.var[e], 1e-30f);
            mix.var[e] = std::max(inverse, 1e-30f);
          }
          mix.weight = mix.weight == 0 ? -1e10f : static_cast<float>(std::log(static_cast<double>(mix.weight)));
        }
      }
    }
    for (int i = 0; i < model.stateNum; ++i) {
      for (int j = 0; j < model.stateNum; ++j) {
        float& p = model.transp[i][j];
        if (p != 0) p = static_cast<float>(std::log(static_cast<double>(p)));
      }
    }
  }
}

int macroClass::findModelIndex(const std::string& name) const {
  int lo = 0, hi = m_modelNum - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int order = std::string_view(name).compare(modelName(mid));
    if (order == 0) return mid;
    if (order < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return findSubstituteModel(name);
}

// Names that begin with the prefix follow one another in the sorted set, from its lower bound.
int macroClass::firstModelWithPrefix(std::string_view prefix) const {
  int lo = 0, hi = m_modelNum;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (modelName(mid) < prefix) lo = mid + 1;
    else hi = mid;
  }
  return (lo < m_modelNum && modelName(lo).starts_with(prefix)) ? lo : -1;
}

int macroClass::findSubstituteModel(const std::string& name) const {
  for (const char* unmodelled : {"sp", "sil", "filler", "fillerC", "fillerV"}) {
    if (name == unmodelled) return -1;
  }
  size_t plus = name.find('+');
  if (plus == std::string::npos) {
    fatalErrorf("Error in macroClass::findSubstituteModel(): Cannot find '+' sign, modelStr=%s (line %d of %s) \n",
                name.c_str(), __LINE__, MACRO_SOURCE);
  }
  std::string left = name.substr(0, plus + 1);
  int index = firstModelWithPrefix(left + "sil");
  if (index < 0) index = firstModelWithPrefix(left);
  if (index < 0) {
    if (m_modelNum == 0) {
      fatalErrorf("Error in macroClass::findSubstituteModel(): no model to replace %s, the model set is empty "
                  "(line %d of %s)",
                  name.c_str(), __LINE__, MACRO_SOURCE);
    }
    index = 0;
  }
  printf("Warning of model substitution: %s is replaced by %s\n", name.c_str(), m_model[static_cast<size_t>(index)].name);
  return index;
}

void macroClass::readModelCount(const char* path) {
  for (int i = 0; i < m_modelNum; ++i) m_model[i].logCount = 0;
  if (!fileExists(path)) return;
  std::vector<std::string> lines;
  strVecRead(path, lines, '%');
  std::vector<std::string> fields;
  for (size_t k = 0; k < lines.size(); ++k) {
    strSplit(lines[k], '\t', fields, 0);
    // A line past the last model or without a count has no model to give a count to.
    bool usable = k < static_cast<size_t>(m_modelNum) && fields.size() >= 2;
    if (!usable || fields[0] != modelName(static_cast<int>(k))) {
      printf("Warning: Mismatched model count file %s! (line %d of %s)\n", path, __LINE__, MACRO_SOURCE);
    }
    if (!usable) continue;
    int count = paramAtoi(fields[1].c_str());
    if (count > 0) m_model[k].logCount = static_cast<float>(std::log(static_cast<double>(count)));
  }
}

void macroClass::getModelNames(std::vector<std::string>& names) const {
  names.clear();
  names.reserve(static_cast<size_t>(m_modelNum));
  for (int i = 0; i < m_modelNum; ++i) names.emplace_back(modelName(i));
}
