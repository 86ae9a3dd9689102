#pragma once
// The one line scanner of the dictionary and net readers: the lines of a buffer as views into
// it, without copies. The buffer comes from a text-mode read, so no CR precedes an LF.
#include <string_view>

// Calls visit(line) for every '\n'-separated line, empty ones included; a last line without
// '\n' counts, an empty tail after the last '\n' does not.
template <class Visit>
void forEachLine(std::string_view bytes, Visit&& visit) {
  size_t begin = 0;
  while (begin < bytes.size()) {
    size_t end = bytes.find('\n', begin);
    if (end == std::string_view::npos) end = bytes.size();
    visit(bytes.substr(begin, end - begin));
    begin = end + 1;
  }
}

// Calls visit(field) for the pieces of text between separators: k separators give k + 1
// pieces, an empty text none (the splitting rule of strSplit).
template <class Visit>
void forEachField(std::string_view text, char separator, Visit&& visit) {
  if (text.empty()) return;
  size_t begin = 0;
  for (;;) {
    size_t end = text.find(separator, begin);
    if (end == std::string_view::npos) {
      visit(text.substr(begin));
      return;
    }
    visit(text.substr(begin, end - begin));
    begin = end + 1;
  }
}

// The number of pieces forEachField gives.
inline size_t fieldCount(std::string_view text, char separator) {
  if (text.empty()) return 0;
  size_t count = 1;
  for (char c : text) count += c == separator;
  return count;
}
