// Rewriting of m_sylVs lines in place: the Japanese spelling of paths read from a file, and
// the padding between syllables.
#include <cstdio>

#include "fileUtil.h"
#include "recogParam.h"
#include "stringUtil.h"
#include "text.h"

namespace {

// Applied in this order, each on the result of the one before; "-" frames the path so that
// every row meets whole items.
const char* const kJapaneseRows[][2] = {
    {"_n-", "-n-"},   {"-tsu(ts)", "-tsu"}, {"-su(s)", "-su"}, {"-ts_", "-tsu-"},   {"e_i-", "e-"},
    {"o_u-", "o-"},   {"a_a-", "a-"},       {"i_i-", "i-"},    {"u_u-", "u-"},      {"e_e_e-", "e-"},
    {"e_e-", "e-"},   {"o_o-", "o-"},       {"yu_yu-", "yu-"}, {"u_i-", "u-"},      {"a_u-", "a-"},
    {"-s_u", "-su"},  {"-ts_u", "-tsu"},    {"-#-#-#-", "-sil-"}, {"-#-#-", "-sil-"}, {"-#-", "-sil-"},
};

}  // namespace

void textClass::sylNormalize4japanese(std::string& line) {
  std::vector<std::string> fields;
  strSplit(line, '\t', fields, 0);
  bool withIndex = fields.size() == 2;
  std::string path = withIndex ? fields[0] : line;
  strToLower(path);
  if (path.size() > 3 && path.compare(0, 4, "sil-") == 0) path.erase(0, 4);
  if (path.size() > 3 && path.compare(path.size() - 4, 4, "-sil") == 0) path.erase(path.size() - 4);
  path = "-" + path + "-";
  std::string from, to;
  for (const auto& row : kJapaneseRows) {
    from = row[0];
    to = row[1];
    strReplaceAll(path, from, to);
  }
  line = path.substr(1, path.size() - 2);
  if (withIndex) line += "\t" + fields[1];
}

void textClass::sylVsNormalize4japanese(const recogParam& param) {
  if (param.language != "japanese") return;
  for (std::string& line : m_sylVs) sylNormalize4japanese(line);
  if (param.outputDir.empty()) return;
  std::string path = param.outputDir + "/output.syl";
  strVecWrite(path.c_str(), m_sylVs);
  printf("\t===> Saved %s for Japanese!\n", path.c_str());
}

void textClass::insertBetweenSyl(const std::string& separator) {
  printf("\tAdding %s between syllables...\n", separator.c_str());
  const std::string dash = "-";
  for (std::string& line : m_sylVs) strReplaceAll(line, dash, separator);
}
