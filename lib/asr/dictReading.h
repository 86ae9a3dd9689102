#pragma once
// What the pam and wpa readers share: the source name of their messages, the report of a line
// with the wrong number of fields, and the byte order of the entries.
#include <algorithm>
#include <cstddef>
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

// Stable, so that equal words keep their order; the order of the searches below.
template <class Entry>
void sortByWord(std::vector<Entry>& entries, size_t first) {
  std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.word < b.word; });
}

// Lookups binary-search the entries, so a file out of byte order would lose words: warn once, at
// the first pair out of order, and sort entries[first..]. Equal words then stand as they would in
// the file sorted, and a lookup finds the same one.
template <class Entry>
void sortIfUnsorted(std::vector<Entry>& entries, size_t first, const char* path) {
  for (size_t i = first + 1; i < entries.size(); ++i) {
    if (entries[i].word < entries[i - 1].word) {
      warnOutOfOrder(path, entries[i].word, entries[i - 1].word);
      sortByWord(entries, first);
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
