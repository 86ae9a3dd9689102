/*
 * Provides small helpers on C strings and std::string: blank tests, word counts, ASCII case
 * changes, character replacement, searches over string vectors and a repeating-key XOR.
 */
#include "oldStrings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "fatalError.h"

namespace oldUtility {

// Unlike isspace, this counts '\0' as blank and leaves out '\v' and '\f'.
int isBlankChar(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' ? 1 : 0; }

int wordCount(const char* line, int n) {
  int words = 0;
  bool inWord = false;
  // Stops at n, at a newline or at a zero byte, and counts runs of non-space characters: "  ab
  // cd\n" gives 2.
  for (int i = 0; i < n && line[i] != '\n' && line[i] != '\0'; ++i) {
    bool space = isspace(static_cast<unsigned char>(line[i])) != 0;
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}

void strToUpper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// The copy includes the terminator, since i runs up to length; the caller frees it with free.
void strLowerDup(const char* text, char*& copy) {
  size_t length = strlen(text);
  copy = static_cast<char*>(malloc(length + 1));
  if (copy == nullptr) fatalErrorf("Out of memory copying %zu bytes", length);
  for (size_t i = 0; i <= length; ++i) {
    char c = text[i];
    // tolower of the C locale, whatever locale the program sets.
    copy[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
}

void strReplaceChar(std::string& text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
}

int strVecFindContaining(const std::vector<std::string>& v, const std::string& key) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].find(key) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

// v must be sorted in strcmp order. found receives at most one index, the first match the halving
// meets, and not every match. In prefix mode only key.size() characters are compared, when the key
// is not longer than the element.
void strVecBinarySearch(const std::vector<std::string>& v, const std::string& key, std::vector<int>& found,
                        bool prefix) {
  found.clear();
  int lo = 0;
  int hi = static_cast<int>(v.size()) - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    const std::string& element = v[mid];
    int order = prefix && key.size() <= element.size() ? strncmp(key.c_str(), element.c_str(), key.size())
                                                       : strcmp(key.c_str(), element.c_str());
    if (order == 0) {
      found.push_back(mid);
      return;
    }
    if (order < 0) hi = mid - 1;
    else lo = mid + 1;
  }
}

// The key repeats cyclically over the buffer, so applying it twice restores the bytes. A keyLength
// of 0 or less leaves the buffer unchanged.
void bufferXor(char* buffer, int n, const char* key, int keyLength) {
  if (keyLength <= 0) return;
  for (int i = 0; i < n; ++i) buffer[i] = static_cast<char>(buffer[i] ^ key[i % keyLength]);
}

}  // namespace oldUtility
