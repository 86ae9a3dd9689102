/*
 * Loads a model set from a mac or macb file, chosen by extension, and can sort the models by name
 * and turn their parameters into the forms the search uses. After prepareModels the var arrays
 * hold inverse variances, and weights and nonzero transitions are logs. Lookups by name
 * binary-search the set, so they need the sort that loadMacro does when prepare is nonzero. A name
 * that is not found falls back to a substitute sharing the part through '+'. Per-model counts from
 * a separate file become log counts, matched to the models line by line.
 */
#include "macro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fatalError.h"
#include "fileUtil.h"
#include "macroReading.h"
#include "numberUtil.h"
#include "stringUtil.h"

void macroClass::loadMacro(const char* path, int prepare) {
  readMacro(path);
  // Without this step the models keep file order and raw parameters, and findModelIndex's binary
  // search may miss names.
  if (prepare != 0) {
    sortModels(0, m_modelNum - 1);
    prepareModels();
  }
}

void macroClass::readMacro(const char* path) {
  // Cleared first, so a second load starts from an empty set.
  m_model.reset();
  m_mixtures = {};
  m_modelNum = 0;
  const char* extension = fileExtension(path);
  if (strcmp(extension, "macb") == 0 || strcmp(extension, "MACB") == 0) {
    readMacb(path);
  } else if (strcmp(extension, "mac") == 0 || strcmp(extension, "MAC") == 0) {
    readMac(path);
  } else {
    fatalErrorf("Error in reading \"%s\": The only allowed extension are \"mac\" and \"macb\" (line %d of %s) \n",
                path, 34, MACRO_SOURCE);
  }
}

std::string_view macroClass::modelName(int i) const {
  const char* name = m_model[static_cast<size_t>(i)].name;
  // strnlen keeps the read inside the MODEL_NAME_SIZE field even when a full-length name has no
  // terminating NUL.
  return {name, strnlen(name, MODEL_NAME_SIZE)};
}

// Records are small and their Gaussians stay where they are, so moving whole records is cheap.
void macroClass::sortModels(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, m_modelNum - 1);
  // Fewer than two models in the clamped range need no sorting.
  if (first >= last) return;
  auto byName = [](const hmmModel& a, const hmmModel& b) {
    return std::string_view(a.name, strnlen(a.name, MODEL_NAME_SIZE)) <
           std::string_view(b.name, strnlen(b.name, MODEL_NAME_SIZE));
  };
  // Model files are mostly written in order already.
  if (!std::is_sorted(m_model.get() + first, m_model.get() + last + 1, byName)) {
    // Stable, so models of equal names keep their file order.
    std::stable_sort(m_model.get() + first, m_model.get() + last + 1, byName);
  }
}

void macroClass::prepareModels() {
  for (int n = 0; n < m_modelNum; ++n) {
    hmmModel& model = m_model[n];
    // Only the first stateNum - 2 states have their mixtures converted; the transition loop below
    // covers all stateNum states.
    for (int s = 0; s < model.stateNum - 2; ++s) {
      for (int k = 0; k < m_streamNum; ++k) {
        hmmStream& stream = model.state[s].stream[k];
        for (int m = 0; m < stream.mixtureNum; ++m) {
          hmmMixture& mix = stream.mixture[m];
          for (int e = 0; e < m_streamWidth[k]; ++e) {
            // The floor keeps a zero variance from giving infinity: it becomes 1e30, and 0.25
            // becomes 4. A second pass would invert the values back, so this runs once per load.
            float inverse = 1.0f / std::max(mix.var[e], 1e-30f);
            mix.var[e] = std::max(inverse, 1e-30f);
          }
          // A zero weight becomes -1e10, the log-domain zero; a weight of 0.5 becomes about
          // -0.693.
          mix.weight = mix.weight == 0 ? -1e10f : static_cast<float>(std::log(static_cast<double>(mix.weight)));
        }
      }
    }
    for (int i = 0; i < model.stateNum; ++i) {
      for (int j = 0; j < model.stateNum; ++j) {
        float& p = model.transp[i][j];
        // A transition of 0.5 becomes about -0.693.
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
  // The substitute search may return -1, return another model's index, or end the run.
  return findSubstituteModel(name);
}

// Names that begin with the prefix follow one another in the sorted set, from its lower bound.
int macroClass::firstModelWithPrefix(std::string_view prefix) const {
  int lo = 0, hi = m_modelNum;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    // Lower bound: the first name not less than the prefix.
    if (modelName(mid) < prefix) lo = mid + 1;
    else hi = mid;
  }
  // For the prefix "a+" in {"a+b", "a+c", "b+a"}, this gives 0.
  return (lo < m_modelNum && modelName(lo).starts_with(prefix)) ? lo : -1;
}

int macroClass::findSubstituteModel(const std::string& name) const {
  for (const char* unmodelled : {"sp", "sil", "filler", "fillerC", "fillerV"}) {
    // These names get -1 with no warning.
    if (name == unmodelled) return -1;
  }
  size_t plus = name.find('+');
  if (plus == std::string::npos) {
    fatalErrorf("Error in macroClass::findSubstituteModel(): Cannot find '+' sign, modelStr=%s (line %d of %s) \n",
                name.c_str(), 159, MACRO_SOURCE);
  }
  // For "x-a+b", left is "x-a+": "x-a+sil" is tried first, then any name starting "x-a+", and
  // finally model 0.
  std::string left = name.substr(0, plus + 1);
  int index = firstModelWithPrefix(left + "sil");
  if (index < 0) index = firstModelWithPrefix(left);
  if (index < 0) {
    if (m_modelNum == 0) {
      fatalErrorf("Error in macroClass::findSubstituteModel(): no model to replace %s, the model set is empty "
                  "(line %d of %s)",
                  name.c_str(), 168, MACRO_SOURCE);
    }
    index = 0;
  }
  printf("Warning of model substitution: %s is replaced by %s\n", name.c_str(), m_model[static_cast<size_t>(index)].name);
  return index;
}

void macroClass::readModelCount(const char* path) {
  // Counts are zeroed first, so a missing file leaves every logCount at 0.
  for (int i = 0; i < m_modelNum; ++i) m_model[i].logCount = 0;
  if (!fileExists(path)) return;
  std::vector<std::string> lines;
  strVecRead(path, lines, '%');
  std::vector<std::string> fields;
  for (size_t k = 0; k < lines.size(); ++k) {
    strSplit(lines[k], '\t', fields, 0);
    // A line past the last model or without a count has no model to give a count to.
    bool usable = k < static_cast<size_t>(m_modelNum) && fields.size() >= 2;
    // Line k belongs to model k; a mismatched name only warns, and its count is still taken.
    if (!usable || fields[0] != modelName(static_cast<int>(k))) {
      printf("Warning: Mismatched model count file %s! (line %d of %s)\n", path, 187, MACRO_SOURCE);
    }
    if (!usable) continue;
    int count = paramAtoi(fields[1].c_str());
    // A count of 0 or less leaves logCount at 0; a count of 100 gives about 4.605.
    if (count > 0) m_model[k].logCount = static_cast<float>(std::log(static_cast<double>(count)));
  }
}

void macroClass::getModelNames(std::vector<std::string>& names) const {
  names.clear();
  names.reserve(static_cast<size_t>(m_modelNum));
  for (int i = 0; i < m_modelNum; ++i) names.emplace_back(modelName(i));
}
