/*
 * Builds the sausage columns of one text by splitting it into words by language and looking each
 * word up in the entries. Each found word becomes a column of views into its entry: the word and
 * its distinct pronunciations in sorted order. A missing word is fatal in English and skipped in
 * other languages.
 */
#include "sausageColumns.h"

#include <algorithm>
#include <cstdio>

#include "fatalError.h"
#include "text.h"

sausageColumns textSausageColumns(const std::string& text, const std::string& language,
                                  const std::vector<wpaEntry>& entries, bool warnMissing) {
  sausageColumns result;
  std::vector<std::string> words;
  textClass::text2words(text, language, words);
  for (size_t w = 0; w < words.size(); ++w) {
    int found = wpaVecBinSearch(words[w], entries);
    // An entry that exists but has no pronunciations counts as missing.
    if (found < 0 || entries[static_cast<size_t>(found)].pa.empty()) {
      if (language == "english") {
        fatalErrorf("Error: Found no pronunciation entry for %s. Please add the pronunciation to wpaAddendaFile. "
                    "(line %d of file %s)",
                    words[w].c_str(), __LINE__, "lib\\text");
      }
      if (warnMissing) {
        printf("Warning: Found no syllable for \"%s\" in the sausage text \"%s\"!\n", words[w].c_str(), text.c_str());
      }
      // Each skipped word overwrites the flag, so it ends true only when the final word was
      // skipped; with words a, b and b missing, w is 1 and 1 + 1 == 2.
      result.lastWordMissing = w + 1 == words.size();
      continue;
    }
    const wpaEntry& entry = entries[static_cast<size_t>(found)];
    sausageColumn& column = result.columns.emplace_back();
    column.word = entry.word;
    // The column holds views into the entry's strings, so entries must outlive the result.
    column.pronunciations.assign(entry.pa.begin(), entry.pa.end());
    // Sorting first lets unique drop every repeat, not just adjacent ones.
    std::sort(column.pronunciations.begin(), column.pronunciations.end());
    column.pronunciations.erase(std::unique(column.pronunciations.begin(), column.pronunciations.end()),
                                column.pronunciations.end());
  }
  return result;
}
