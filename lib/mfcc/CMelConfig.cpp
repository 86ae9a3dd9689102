// Reading the feature configuration: KEY = VALUE lines with HTK key names.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "CMel.h"
#include "melGeometry.h"
#include "stringUtil.h"
#include "textFile.h"

namespace {

// HTK applies a key written MODULE:KEY in that module alone; the analysis is HPARM's.
constexpr std::string_view kModulePrefix = "HPARM:";

// atof's double as a float, out-of-range values becoming infinities rather than undefined.
float toFloat(double value) {
  if (value > FLT_MAX) return INFINITY;
  if (value < -FLT_MAX) return -INFINITY;
  return static_cast<float>(value);
}

// atof's value truncated toward zero and saturated to the int range; NaN reads as 0.
int toInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// One line read whole, without its line feed; false at the end of the file.
bool readLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = fgetc(file)) != EOF) {
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  return !line.empty();
}

// Blanks and TABs are dropped; the key ends at the first '=', a run of '=' is one separator and
// the value ends at the next '='.
void splitKeyValue(const std::string& line, std::string& key, std::string& value) {
  std::string text;
  for (char c : line) {
    if (c != ' ' && c != '\t') text.push_back(c);
  }
  size_t eq = text.find('=');
  key = text.substr(0, eq);
  value.clear();
  if (eq == std::string::npos) return;
  size_t start = text.find_first_not_of('=', eq);
  if (start == std::string::npos) return;
  value = text.substr(start, text.find('=', start) - start);
}

// The key that applies here: a key without a module prefix, or one prefixed for HPARM, without
// its prefix; empty for a key of another module.
std::string appliedKey(const std::string& key) {
  if (key.starts_with(kModulePrefix)) return key.substr(kModulePrefix.size());
  return key.find(':') == std::string::npos ? key : std::string();
}

}  // namespace

void CMel::setTargetKind(const std::string& text) {
  m_config.targetKind = str2parmKind(text);
  m_targetKindText = text;
}

void CMel::readConfig(const char* path, bool warnUnreadKeys) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(fileOpen(path, "r"), fclose);
  if (file == nullptr) {
    printf("Can't open config file %s \n", path);
    return;
  }
  const struct {
    const char* key;
    float melConfig::*field;
  } floatKeys[] = {{"SOURCERATE", &melConfig::sourceRate}, {"TARGETRATE", &melConfig::targetRate},
                   {"WINDOWSIZE", &melConfig::windowSize}, {"PREEMCOEF", &melConfig::preEmph},
                   {"LOFREQ", &melConfig::loFreq},         {"HIFREQ", &melConfig::hiFreq},
                   {"ESCALE", &melConfig::eScale},         {"SILFLOOR", &melConfig::silFloor}};
  const struct {
    const char* key;
    int melConfig::*field;
  } intKeys[] = {{"NUMCHANS", &melConfig::numChans}, {"CEPLIFTER", &melConfig::cepLifter},
                 {"NUMCEPS", &melConfig::numCeps},   {"DELTAWINDOW", &melConfig::delWin},
                 {"ACCWINDOW", &melConfig::accWin}};
  // Booleans switch one way only: the other value is no value.
  const struct {
    const char* key;
    bool melConfig::*field;
    bool to;
  } boolKeys[] = {{"ZMEANSOURCE", &melConfig::zMeanSource, true},
                  {"USEPOWER", &melConfig::usePower, true},
                  {"ENORMALISE", &melConfig::eNormalise, false},
                  {"USEHAMMING", &melConfig::useHamming, false}};

  auto isRead = [&](const std::string& key) {
    auto named = [&](const auto& keys) {
      return std::any_of(std::begin(keys), std::end(keys), [&](const auto& k) { return key == k.key; });
    };
    return key == "TARGETKIND" || key == "SOURCEKIND" || key == "SOURCEFORMAT" || named(floatKeys) ||
           named(intKeys) || named(boolKeys);
  };

  std::string line, written, value;
  for (int lineNumber = 1; readLine(file.get(), line); ++lineNumber) {
    splitKeyValue(line, written, value);
    if (written.empty()) continue;
    const std::string key = appliedKey(written);
    const bool known = isRead(key);
    // HTK configurations may quote a value as a string ("0.97"): the quotes are not part of it.
    // Read without its quote, an unbalanced value would be another one (0 for a number).
    std::string_view unquoted;
    if (strUnquoted(value, unquoted)) {
      value = std::string(unquoted);
    } else if (known) {
      melConfigRefuse(path, "%s=%s has an unbalanced quote (line %d)", written.c_str(), value.c_str(), lineNumber);
    }
    // SOURCEKIND and SOURCEFORMAT change nothing, nor does a key without a value.
    const bool has = !value.empty();
    if (key == "TARGETKIND" && has) setTargetKind(value);
    for (const auto& k : floatKeys) {
      if (key == k.key && has) m_config.*k.field = toFloat(atof(value.c_str()));
    }
    for (const auto& k : intKeys) {
      if (key == k.key && has) m_config.*k.field = toInt(atof(value.c_str()));
    }
    for (const auto& k : boolKeys) {
      if (key != k.key) continue;
      const bool switches = k.to ? (value == "TRUE" || value == "T") : (value == "FALSE" || value == "F");
      if (switches) m_config.*k.field = k.to;
    }
    // A misspelt key would otherwise leave its field at the default without a word.
    if (!known && warnUnreadKeys) {
      printf("Warning: The front end does not read the key \"%s\" (line %d of %s)\n", written.c_str(), lineNumber,
             path);
    }
  }
}
