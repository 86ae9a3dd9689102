/*
 * Joins strings with a separator and counts the list items that isFillerNodeName does not mark as
 * fillers.
 */
#include <algorithm>

#include "mlf.h"
#include "recogStrings.h"

std::string strVec2str(std::vector<std::string> list, const char* separator) {
  std::string joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined += separator;
    joined += list[i];
  }
  return joined;
}

int syllableItemCount(const std::vector<std::string>& list) {
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const std::string& s) { return !isFillerNodeName(s); }));
}
