#pragma once
// Byte-wise string helpers. Bytes are compared as unsigned; Big5 bytes are never white space.
#include <string>
#include <vector>

namespace oldUtility {

// 1 for the bytes 0, TAB, LF, CR and space, else 0.
int isBlankChar(char c);
// Runs of non-white-space bytes among the first n, stopping at an LF or a zero byte.
int wordCount(const char* line, int n);
// a-z become A-Z; every other byte stays.
void strToUpper(std::string& text);
// A malloc'd copy with A-Z lower-cased; the caller frees it.
void strLowerDup(const char* text, char*& copy);
void strReplaceChar(std::string& text, char from, char to);
// Index of the first element containing key; -1 when none does.
int strVecFindContaining(const std::vector<std::string>& v, const std::string& key);
// Binary search of an ascending vector. found is cleared and receives the index of the element
// met equal to key: exactly, or with prefix set and key no longer than the element, on the
// element's first key-length bytes.
void strVecBinarySearch(const std::vector<std::string>& v, const std::string& key, std::vector<int>& found,
                        bool prefix);
// buffer[i] ^= key[i mod keyLength]; nothing for keyLength <= 0.
void bufferXor(char* buffer, int n, const char* key, int keyLength);

}  // namespace oldUtility
