#pragma once
#include <string>
#include <vector>

// The first element, then separator and element for each further one; "" for none.
std::string strVec2str(std::vector<std::string> list, const char* separator);
// Elements that name a syllable: none of the unscored node names (sp, sil and the fillers), so
// that the padding of an assessment net does not count and a full path matches its text.
int syllableItemCount(const std::vector<std::string>& list);
