#pragma once
// The English text wpa reader as it was before the fast one, kept only to measure against.
#include <string>
#include <vector>

struct formerWpaEntry {
  std::string word;
  std::vector<std::string> pa;
  std::vector<std::string> tone;
};

// What wpaRead did with an English text wpa file: read, parse, sort check, one entry per word.
void formerWpaRead(const char* path, std::vector<formerWpaEntry>& out);
