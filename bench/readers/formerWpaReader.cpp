/*
 * Reads an English wpa text file into one entry per word. Each line's word and its '#'-separated
 * pronunciations are trimmed into an entry, and the list is then sort-checked and its repeated
 * words collapsed through takeAllPronunciations.
 */
#include "formerWpaReader.h"

#include <algorithm>
#include <span>
#include <unordered_set>

#include "dictReading.h"
#include "formerFileRead.h"
#include "lineScanner.h"
#include "stringUtil.h"

namespace {

// Returns the k-th tab-separated field by stepping past k tabs; for "cat\tk ae t" with k = 1, it
// starts at 4 and runs to the end because no tab follows.
std::string_view tabField(std::string_view line, int k) {
  size_t begin = 0;
  for (int i = 0; i < k; ++i) begin = line.find('\t', begin) + 1;
  size_t end = line.find('\t', begin);
  return line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

void appendEnglishEntry(std::string_view word, std::string_view pronunciations, std::vector<formerWpaEntry>& out) {
  formerWpaEntry& entry = out.emplace_back();
  entry.word.assign(withoutBlanksAround(word));
  pronunciations = withoutBlanksAround(pronunciations);
  entry.pa.reserve(fieldCount(pronunciations, '#'));
  forEachField(pronunciations, '#', [&](std::string_view pa) { entry.pa.emplace_back(withoutBlanksAround(pa)); });
}

// Gives the first entry every distinct pronunciation of itself and the later entries, in
// first-seen order; a successful set insert marks a string not taken yet.
void takeAllPronunciations(formerWpaEntry& first, std::span<formerWpaEntry> later) {
  std::vector<std::string> all;
  std::unordered_set<std::string> seen;
  auto take = [&](std::vector<std::string>& pronunciations) {
    for (std::string& pa : pronunciations) {
      if (seen.insert(pa).second) all.push_back(std::move(pa));
    }
  };
  take(first.pa);
  for (formerWpaEntry& entry : later) take(entry.pa);
  first.pa = std::move(all);
}

void parse(std::string_view bytes, const char* fileName, std::vector<formerWpaEntry>& out) {
  // Each line yields at most one entry, so the newline count plus one bounds the growth.
  out.reserve(out.size() + static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  forEachLine(bytes, [&](std::string_view line) {
    // Blank lines and lines starting with '%' add nothing.
    if (line.empty() || line[0] == '%') return;
    size_t fieldNum = fieldCount(line, '\t');
    if (fieldNum != 2) wrongFormat(line, fieldNum, fileName, kWpaFieldCountLine);
    appendEnglishEntry(tabField(line, 0), tabField(line, 1), out);
  });
}

}  // namespace

void formerWpaRead(const char* path, std::vector<formerWpaEntry>& out) {
  out.clear();
  parse(formerFileReadAll(path), path, out);
  sortIfUnsorted(out, 0, path);
  keepEachWordOnce(out, 0, path, "the pronunciations of all of them count", takeAllPronunciations);
}
