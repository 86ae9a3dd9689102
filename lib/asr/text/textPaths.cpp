// The exhaustive listing of the syllable paths (Chinese) and phonetic paths (English) of the
// recognisable texts, and the pronunciations of English texts for their dictionary.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>
#include <numeric>

#include "dictReading.h"
#include "fatalError.h"
#include "stringUtil.h"
#include "sylPath.h"
#include "text.h"
#include "textFileReplace.h"

namespace {

// Source label printed in the errors of this file.
const char* const kSource = "lib\\text";
// The sorted, duplicate-free list of words without a pronunciation, written by text2pa before it
// stops the run.
const char* const kMissingWordFile = "missingWord.txt";

using alternativeLists = std::vector<std::vector<std::string>>;

// The distinct syllables of one character in ascending order, each paired with the tone of its
// first occurrence in the entry. For pa ["ma","ba","ma"] and tone ["1","2","3"], the syllables
// become ["ba","ma"] and the tones ["2","1"].
void charAlternatives(const std::string& character, const std::vector<wpaEntry>& entries,
                      std::vector<std::string>& syllables, std::vector<std::string>& tones) {
  // Cleared first, so an early return leaves no syllables from an earlier call.
  syllables.clear();
  tones.clear();
  int found = wpaVecBinSearch(character, entries);
  if (found < 0 || entries[static_cast<size_t>(found)].pa.empty()) {
    printf("Warning: Found no syllable for \"%s\"!\n", character.c_str());
    return;
  }
  const wpaEntry& entry = entries[static_cast<size_t>(found)];
  // entry.tone is indexed by a pronunciation's position in pa, so the first original index of each
  // distinct syllable picks its tone.
  syllables = entry.pa.strings();
  std::vector<int> firstIndex;
  strVecUniqueFirstIndex(syllables, firstIndex);
  tones.reserve(syllables.size());
  for (size_t k = 0; k < syllables.size(); ++k) {
    size_t first = static_cast<size_t>(firstIndex[k]);
    // A tone list shorter than pa gets an empty tone in that place, so tones stay as long as
    // syllables.
    if (first < entry.tone.size()) {
      tones.emplace_back(entry.tone[first]);
    } else {
      printf("Warning: Found no tone for %s of \"%s\"!\n", syllables[k].c_str(), character.c_str());
      tones.emplace_back();
    }
  }
}

// False when the text has no path: no character, or one without a syllable (every missing
// character is warned about). A path that skipped a character would misalign the nodes of the
// result with the characters of the text.
bool chineseAlternatives(const std::string& text, const std::vector<wpaEntry>& entries, alternativeLists& sylLists,
                         alternativeLists& toneLists) {
  sylLists.clear();
  toneLists.clear();
  bool complete = true;
  std::string character;
  // Characters are taken as two-byte units, and a trailing odd byte is ignored: texts of 6 or 7
  // bytes both give 3 characters.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    character.assign(text, i, 2);
    // A list pair is added for every character, even one without syllables, so list k always
    // belongs to character k.
    charAlternatives(character, entries, sylLists.emplace_back(), toneLists.emplace_back());
    // The loop goes on after a miss, so each missing character gets its own warning.
    complete = complete && !sylLists.back().empty();
  }
  return complete && !sylLists.empty();
}

// A missing word (or one without pronunciations) ends the run.
void englishAlternatives(const std::string& text, const std::vector<wpaEntry>& entries, alternativeLists& lists) {
  lists.clear();
  std::vector<std::string> words;
  // Each space-separated word's whole pronunciation list becomes one column of the listing.
  strSplit(text, ' ', words, 0);
  for (const std::string& word : words) {
    int found = wpaVecBinSearch(word, entries);
    if (found < 0 || entries[static_cast<size_t>(found)].pa.empty()) {
      fatalErrorf("Error: Found no pronunciation entry for \"%s\". Please add the pronunciation to wpaAddendaFile. "
                  "(line %d of file %s)",
                  word.c_str(), __LINE__, kSource);
    }
    // One list per word, in word order, so a path gives the pronunciations from left to right.
    lists.push_back(entries[static_cast<size_t>(found)].pa.strings());
  }
}

// "\t<index>", the end of each line of a text.
std::string lineSuffix(int textIndex) {
  char digits[16];
  // to_chars writes no terminator, so the string is built from the written range: 12 gives "\t12".
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, textIndex);
  (void)error;  // an int always fits
  return "\t" + std::string(digits, end);
}

// Before a text is listed: the listing of all texts so far must stay within the limits.
void checkListingBound(sylPathTally& tally, const alternativeLists& lists, const std::string& suffix, int textIndex) {
  // The tally adds up every text it has been given, so the limits bound the whole listing rather
  // than one text. The suffix length is counted once per path line.
  if (!sylPathTallyAdd(tally, lists, suffix.size(), MAX_SYL_PATH_NUM, MAX_SYL_PATH_BYTES)) {
    fatalErrorf("Error: Exhaustive listing too large at text %d: %llu paths and %llu bytes in all, over the limit "
                "of %d paths or %d bytes. Please shorten the text or remove alternative pronunciations. "
                "(line %d of file %s)",
                textIndex, tally.paths, tally.bytes, MAX_SYL_PATH_NUM, MAX_SYL_PATH_BYTES, __LINE__, kSource);
  }
}

// Each path gets the suffix and is moved into lines, leaving paths moved-from; the callers refill
// them with cartesianJoin before the next use.
void appendLines(std::vector<std::string>& paths, const std::string& suffix, std::vector<std::string>& lines) {
  for (std::string& path : paths) {
    path += suffix;
    lines.push_back(std::move(path));
  }
}

void warnNoPath(int textIndex) {
  printf("Warning: Text %d has no syllable path and cannot be recognized!\n", textIndex);
}

// Called from the bad_alloc handlers, so the error names the text that was being listed when
// memory ran out.
[[noreturn]] void listingOutOfMemory(int textIndex) {
  fatalErrorf("Error: Out of memory in the exhaustive listing at text %d. (line %d of file %s)", textIndex, __LINE__,
              kSource);
}

}  // namespace

// Callers treat a negative result as absent; entries must be ordered as wordBinarySearch expects.
int wpaVecBinSearch(const std::string& word, const std::vector<wpaEntry>& entries) {
  return wordBinarySearch(entries, word);
}

// Sorts list ascending and drops duplicates; firstIndex[k] is the original position of the first
// occurrence of the k-th kept string. ["b","a","b"] becomes ["a","b"] with firstIndex [1,0], and
// an empty list gives two empty vectors.
void strVecUniqueFirstIndex(std::vector<std::string>& list, std::vector<int>& firstIndex) {
  std::vector<int> order(list.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so that the first of equal strings leads its run.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return list[static_cast<size_t>(a)] < list[static_cast<size_t>(b)];
  });
  std::vector<std::string> unique;
  firstIndex.clear();
  for (int i : order) {
    std::string& item = list[static_cast<size_t>(i)];
    // Moving kept strings out does no harm: only unique.back(), which holds the moved string, is
    // compared again, and each index is visited once.
    if (!unique.empty() && unique.back() == item) continue;
    unique.push_back(std::move(item));
    firstIndex.push_back(i);
  }
  list.swap(unique);
}

// The public form of the per-character lookup, with the same warnings and empty results for
// unknown characters.
void textClass::char2sylVs(const std::string& character, const std::vector<wpaEntry>& entries,
                           std::vector<std::string>& syllables, std::vector<std::string>& tones) {
  charAlternatives(character, entries, syllables, tones);
}

void textClass::text2sylPaths4chinese(const std::string& text, const std::vector<wpaEntry>& entries,
                                      std::vector<std::string>& sylPaths, std::vector<std::string>& tonePaths) {
  alternativeLists sylLists, toneLists;
  sylPaths.clear();
  tonePaths.clear();
  // A text without a path leaves both outputs empty.
  if (!chineseAlternatives(text, entries, sylLists, toneLists)) return;
  sylPathTally tally;
  // A fresh tally bounds this one text alone, counted with the suffix of text 0.
  checkListingBound(tally, sylLists, lineSuffix(0), 0);
  // The syllable and tone lists have the same shape, so both joins run over identical list sizes.
  cartesianJoin(sylLists, sylPaths);
  cartesianJoin(toneLists, tonePaths);
}

// m_sylVs gets each syllable path followed by "\t<index>", and m_toneVs gets the matching tone
// path without a suffix. A text without a path is warned about and adds nothing, so the indices in
// m_sylVs can skip numbers.
void textClass::text2sylVs4chinese(const std::vector<wpaEntry>& entries) {
  m_sylVs.clear();
  m_toneVs.clear();
  sylPathTally tally;
  alternativeLists sylLists, toneLists;
  std::vector<std::string> sylPaths, tonePaths;
  // Declared outside the try, so the handler can name the text being listed.
  int i = 0;
  try {
    for (; i < static_cast<int>(m_txtVsNormalized.size()); ++i) {
      if (!chineseAlternatives(m_txtVsNormalized[static_cast<size_t>(i)], entries, sylLists, toneLists)) {
        warnNoPath(i);
        continue;
      }
      std::string suffix = lineSuffix(i);
      // Checked before the joins, so an oversized listing stops before its memory is spent.
      checkListingBound(tally, sylLists, suffix, i);
      cartesianJoin(sylLists, sylPaths);
      cartesianJoin(toneLists, tonePaths);
      appendLines(sylPaths, suffix, m_sylVs);
      // Tone paths go in as they are, one for each syllable line of the same text.
      m_toneVs.insert(m_toneVs.end(), std::make_move_iterator(tonePaths.begin()),
                      std::make_move_iterator(tonePaths.end()));
    }
  } catch (const std::bad_alloc&) {
    listingOutOfMemory(i);
  }
}

void textClass::text2paPaths4english(const std::string& text, const std::vector<wpaEntry>& entries,
                                     std::vector<std::string>& paths) {
  alternativeLists lists;
  paths.clear();
  englishAlternatives(text, entries, lists);
  // A missing word has already been fatal in englishAlternatives, so only a text with no words
  // gets here without lists.
  if (lists.empty()) return;
  sylPathTally tally;
  checkListingBound(tally, lists, lineSuffix(0), 0);
  cartesianJoin(lists, paths);
}

// The English counterpart of text2sylVs4chinese; it fills m_sylVs only and leaves m_toneVs as it
// was.
void textClass::text2sylVs4english(const std::vector<wpaEntry>& entries) {
  // An empty dictionary would make every lookup miss, so it stops the run before any text is read.
  if (entries.empty()) fatalErrorf("Error: wpa.size()==0 at line %d of file %s!", __LINE__, kSource);
  m_sylVs.clear();
  sylPathTally tally;
  alternativeLists lists;
  std::vector<std::string> paths;
  int i = 0;
  try {
    for (; i < static_cast<int>(m_txtVsNormalized.size()); ++i) {
      englishAlternatives(m_txtVsNormalized[static_cast<size_t>(i)], entries, lists);
      if (lists.empty()) {
        warnNoPath(i);
        continue;
      }
      std::string suffix = lineSuffix(i);
      checkListingBound(tally, lists, suffix, i);
      cartesianJoin(lists, paths);
      appendLines(paths, suffix, m_sylVs);
    }
  } catch (const std::bad_alloc&) {
    listingOutOfMemory(i);
  }
}

// Puts the pronunciations of the text's words in front of those already in pronunciations. Every
// word is looked up before anything fails, so one run reports all missing words at once.
void textClass::text2pa(const std::string& text, const std::vector<wpaEntry>& entries,
                        std::vector<std::string>& pronunciations) {
  std::vector<std::string> words;
  strSplit(text, ' ', words, 0);
  std::vector<const wpaEntry*> found;
  std::vector<std::string> missing;
  for (const std::string& word : words) {
    int k = wpaVecBinSearch(word, entries);
    if (k >= 0 && !entries[static_cast<size_t>(k)].pa.empty()) {
      found.push_back(&entries[static_cast<size_t>(k)]);
      continue;
    }
    printf("Error: Found no pronunciation entry for \"%s\". (line %d of file %s)\n", word.c_str(), __LINE__, kSource);
    missing.push_back(word);
  }
  if (!missing.empty()) {
    // Sorted and de-duplicated, so a repeated word is written only once.
    strVecSortUnique(missing);
    // If the file cannot be written, the run stops with that error instead of the count.
    if (!textFileReplace(kMissingWordFile, missing)) {
      fatalErrorf("Cannot open file %s (line %d of %s)", kMissingWordFile, 100, "lib\\utility");
    }
    fatalErrorf("Error: %d words (recorded at \"missingWord.txt\") cannot be found in the pronunciation dictionary! "
                "Please add the pronunciation to wpaAddendaFile. (line %d of file %s)",
                static_cast<int>(missing.size()), __LINE__, kSource);
  }
  // Word by word each would go in front of the ones before: one block, inserted once.
  std::vector<std::string> block;
  // Words are taken in reverse order, and each keeps its own pronunciation order. For words "a b"
  // with [a1] and [b1,b2] and an existing [x], the result is [b1,b2,a1,x].
  for (auto entry = found.rbegin(); entry != found.rend(); ++entry) {
    block.insert(block.end(), (*entry)->pa.begin(), (*entry)->pa.end());
  }
  pronunciations.insert(pronunciations.begin(), std::make_move_iterator(block.begin()),
                        std::make_move_iterator(block.end()));
}
