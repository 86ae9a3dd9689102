#pragma once
// What the pam and wpa readers share: the source name of their messages, the report of a line
// with the wrong number of fields, and the check of the file order.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

extern const char* const DICT_SOURCE;  // the source position named in messages

// Prints the offending line and its field count, then ends the run with "Wrong format of
// <name>"; sourceLine is the line of the caller's test.
[[noreturn]] void wrongFormat(std::string_view line, size_t fieldNum, const char* name, int sourceLine);

// The order warning for entries[first..]: names the file and the first pair out of order.
void warnOutOfOrder(const char* path, std::string_view word, std::string_view previous);

// Lookups binary-search the entries, so a file out of byte order loses words silently:
// warn once, at the first pair out of order.
template <class Entry>
void warnIfUnsorted(const std::vector<Entry>& entries, size_t first, const char* path) {
  for (size_t i = first + 1; i < entries.size(); ++i) {
    if (entries[i].word < entries[i - 1].word) {
      warnOutOfOrder(path, entries[i].word, entries[i - 1].word);
      return;
    }
  }
}

// The binary search of the dictionaries, as the search of the net and the text side expect it.
template <class Entry>
int wordBinarySearch(const std::vector<Entry>& entries, const std::string& word) {
  int low = 0;
  int high = static_cast<int>(entries.size()) - 1;
  while (low <= high) {
    int middle = low + (high - low) / 2;
    int order = word.compare(entries[static_cast<size_t>(middle)].word);
    if (order == 0) return middle;
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return -1;
}
