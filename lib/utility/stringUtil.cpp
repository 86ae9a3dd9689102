/*
 * Trims, splits, joins, searches and rewrites byte strings as plain bytes, so bytes 0x80-0xFF are
 * never taken for white space or letters. The view functions return parts of their argument
 * without copying. Of the others, some edit a string in place and the rest write into a caller's
 * string or vector.
 */
#include "stringUtil.h"

#include <algorithm>
#include <cstring>

#include "fatalError.h"

namespace {

bool isSpaceByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u == ' ' || (u >= '\t' && u <= '\r');
}

}  // namespace

std::string_view strTrimmedRight(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && isSpaceByte(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string_view strTrimmed(std::string_view s) {
  s = strTrimmedRight(s);
  size_t end = s.size();
  size_t begin = 0;
  while (begin < end && isSpaceByte(s[begin])) ++begin;
  return s.substr(begin, end - begin);
}

std::string_view withoutBlanksAround(std::string_view s) {
  // Only ' ' and '\t' count here, so a trailing '\r' stays; an all-blank text gives an empty view.
  size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t") + 1 - begin);
}

bool strUnquoted(std::string_view s, std::string_view& unquoted) {
  auto isQuote = [](char c) { return c == '"' || c == '\''; };
  unquoted = s;
  // Text with a quote at neither end passes unchanged. A single quote character, or ends that
  // differ as in "x', fails, while '' gives an empty value.
  if (s.empty() || (!isQuote(s.front()) && !isQuote(s.back()))) return true;
  if (s.size() < 2 || s.back() != s.front()) return false;
  unquoted = s.substr(1, s.size() - 2);
  return true;
}

void strTrim(std::string& s) {
  std::string_view kept = strTrimmed(s);
  // kept points into s, so its offset is the count of leading white space. Erasing the tail first
  // leaves that offset valid for the second erase.
  size_t begin = static_cast<size_t>(kept.data() - s.data());
  s.erase(begin + kept.size());
  s.erase(0, begin);
}

void cStrTrimRight(char* s) {
  size_t len = strlen(s);
  while (len > 0) {
    char c = s[len - 1];
    // Only these four bytes count, unlike in isSpaceByte, so a trailing '\v' or '\f' stays.
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    s[--len] = '\0';
  }
}

void strSplit(std::string_view s, char delimiter, std::vector<std::string>& fields, int append) {
  if (append == 0) fields.clear();
  if (s.empty()) return;
  // Only a fresh list is sized exactly: repeated appends keep the vector's own growth.
  if (fields.empty()) fields.reserve(std::count(s.begin(), s.end(), delimiter) + 1);
  size_t start = 0;
  for (;;) {
    size_t pos = s.find(delimiter, start);
    if (pos == std::string_view::npos) {
      fields.emplace_back(s.substr(start));
      return;
    }
    // Empty fields are kept: "a,,b," gives "a", "", "b", "".
    fields.emplace_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

void strToLower(std::string& s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

void strReplaceAll(std::string& s, const std::string& pattern, const std::string& replacement) {
  if (pattern.empty()) return;
  size_t pos = s.find(pattern);
  // Without a match, s is left alone and no copy is built.
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  while (pos != std::string::npos) {
    out.append(s, from, pos - from);
    out += replacement;
    // Searching resumes in s after the whole match, so "aaaa" with pattern "aa" gives two
    // replacements and no inserted text is ever matched.
    from = pos + pattern.size();
    pos = s.find(pattern, from);
  }
  out.append(s, from);
  s.swap(out);
}

size_t strCountOccurrences(const std::string& s, const std::string& pattern) {
  if (pattern.empty()) return 0;
  size_t count = 0;
  for (size_t pos = s.find(pattern); pos != std::string::npos; pos = s.find(pattern, pos + pattern.size())) ++count;
  return count;
}

void strVecLinSearch(const std::vector<std::string>& elements, const std::string& pattern,
                     std::vector<int>& result, int matchPos) {
  result.clear();
  for (size_t i = 0; i < elements.size(); ++i) {
    const std::string& e = elements[i];
    // Only the first occurrence is tested. "abab" with pattern "ab" and matchPos 2 is not kept,
    // because its first "ab" sits at 0, not at 2.
    size_t pos = e.find(pattern);
    if (pos == std::string::npos) continue;
    bool match;
    switch (matchPos) {
      case 0: match = true; break;
      case 1: match = pos == 0; break;
      case 2: match = pos == e.size() - pattern.size(); break;
      case 3: match = pos == 0 && e.size() == pattern.size(); break;
      default: fatalErrorf("Unknown matchPos in strVecLinSearch (line %d of %s)", 918, "lib\\utility");
    }
    if (match) result.push_back(static_cast<int>(i));
  }
}

void intVecJoin(const std::vector<int>& values, const char* separator, std::string& result) {
  result.clear();
  for (size_t i = 0; i < values.size(); ++i) {
    // The separator goes before every element but the first, so one element gives no separator and
    // no elements give an empty string.
    if (i > 0) result += separator;
    result += std::to_string(values[i]);
  }
}

void strVecJoin(const std::vector<std::string>& elements, const char* separator, std::string& result) {
  result.clear();
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) result += separator;
    result += elements[i];
  }
}

void strVecRemoveEmpty(std::vector<std::string>& elements) {
  std::erase_if(elements, [](const std::string& s) { return s.empty(); });
}

void strVecSortUnique(std::vector<std::string>& elements) {
  // std::string compares through char_traits<char>::compare, i.e. memcmp: unsigned bytes.
  std::sort(elements.begin(), elements.end());
  // unique drops only neighbours, and sorting has made all equal strings neighbours.
  elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
}

void cartesianJoin(const std::vector<std::vector<std::string>>& lists, std::vector<std::string>& result) {
  result.clear();
  if (lists.empty()) return;
  size_t total = 1;
  for (const auto& list : lists) {
    if (list.empty()) return;
    total *= list.size();
  }
  result.reserve(total);
  result = lists[0];
  for (size_t k = 1; k < lists.size(); ++k) {
    const std::vector<std::string>& list = lists[k];
    size_t n = result.size();
    for (size_t b = 1; b < list.size(); ++b) {
      // Each pass first repeats the current n combinations list.size() times, then block b gets
      // list[b]. For example, {"a","b"} and {"x","y"} give a, b, a, b, then a-x, b-x, a-y, b-y.
      for (size_t i = 0; i < n; ++i) result.push_back(result[i]);
    }
    for (size_t b = 0; b < list.size(); ++b) {
      for (size_t i = 0; i < n; ++i) {
        std::string& s = result[b * n + i];
        s += '-';
        s += list[b];
      }
    }
  }
}
