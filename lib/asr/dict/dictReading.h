#pragma once
// What the pam and wpa readers share: the source name of their messages, the report of a line
// with the wrong number of fields, the byte order of the entries and one entry per word.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern const char* const DICT_SOURCE;  // the source position named in messages

// The source line that a wpa line with the wrong number of fields has always been reported at.
constexpr int kWpaFieldCountLine = 116;

// Prints the offending line and its field count, then ends the run with "Wrong format of
// <name>"; sourceLine is the line of the caller's test.
[[noreturn]] void wrongFormat(std::string_view line, size_t fieldNum, const char* name, int sourceLine);

struct wpaEntry;

// The English text wpa reader: appends the entry of each "word TAB pa#pa..." line of bytes;
// '%' lines and empty lines are skipped; fileName names the file in messages. True when each
// appended word comes after the entry before it in byte order.
bool appendEnglishWpaLines(std::string_view bytes, const char* fileName, std::vector<wpaEntry>& out);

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

// The warning for a word that entries[first..] hold several times; rule says which of them counts.
void warnRepeatedWord(const char* path, std::string_view word, size_t times, const char* rule);

// A lookup of a word held several times would find whichever of them the search meets, so each
// word is kept once (the entries sorted, equal words in file order): the first of them, into which
// join(first, later) takes what it keeps of the later ones. Warns once per such word.
template <class Entry, class Join>
void keepEachWordOnce(std::vector<Entry>& entries, size_t first, const char* path, const char* rule, Join join) {
  size_t kept = first;
  for (size_t i = first; i < entries.size();) {
    size_t end = i + 1;
    while (end < entries.size() && entries[end].word == entries[i].word) ++end;
    if (end - i > 1) {
      warnRepeatedWord(path, entries[i].word, end - i, rule);
      join(entries[i], std::span<Entry>(entries.data() + i + 1, end - i - 1));
    }
    if (kept != i) entries[kept] = std::move(entries[i]);
    ++kept;
    i = end;
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
}

template <class Entry>
void keepFirstOfEachWord(std::vector<Entry>& entries, size_t first, const char* path) {
  keepEachWordOnce(entries, first, path, "the first one counts", [](Entry&, std::span<Entry>) {});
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
