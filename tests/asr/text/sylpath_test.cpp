/*
 * Checks how textClass lists syllable paths, one line per path with the text index after a tab.
 * For Chinese, each path is a combination of per-character syllables; for English, a combination
 * of per-word pronunciations. Japanese lines are rewritten in place. The file also checks the
 * tally that bounds the paths and bytes of an exhaustive listing, and text2pa with the
 * missingWord.txt list that replaces whatever stands at that name. It further covers the
 * byte-order binary search over word entries and small helpers for uniqueness and canonical paths.
 * Tests that can end the run use fatalOutcomeOf, which returns both the captured stdout and the
 * fatal message.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "fatalMessage.h"
#include "sylPath.h"
#include "testSupport.h"
#include "text.h"
#include "textFixtures.h"
#include "workingFolder.h"

using namespace testsupport;
using namespace textfixtures;

namespace {

// A text without a path is skipped with this warning; later lines keep their own text index.
const std::string kNoPath0 = "Warning: Text 0 has no syllable path and cannot be recognized!\n";

// Sets the raw and the normalized texts to the same strings.
textClass textsOf(const Strings& normalized) {
  textClass text;
  text.m_txtVs = normalized;
  text.m_txtVsNormalized = normalized;
  return text;
}

TEST(sylpathChinese, ListsEveryCombinationWithParallelTones) {
  const std::string kOdd = "\xA4";  // a lone lead byte
  std::vector<wpaEntry> entries = sortedEntries({
      entry(kNi, {"a", "b"}, {"1", "2"}),
      entry(kHao, {"x"}, {"3"}),
      entry(kMa, {"x", "y"}, {"4", "5"}),
      entry(kMen, {"m", "n", "m"}, {"6", "7", "8"}),  // m twice: the first tone stays
      entry("\xB0\xDA", {"p", "q"}, {"9"}),           // no tone for q
  });
  // Paths expand with the first character varying fastest, so kNi+kMa gives a-x, b-x, a-y, b-y,
  // and m_toneVs holds the matching tone paths in the same order. A duplicate m keeps tone 6, and
  // a trailing lone lead byte is dropped without a warning. A character with no entry warns and
  // leaves its text without a path, so the lines jump from text 0 to text 2. A syllable without a
  // tone gets an empty tone and a warning.
  struct Case {
    const char* name;
    Strings texts;
    Strings sylVs;
    Strings toneVs;
    std::string out;
  } cases[] = {
      {"two by one", {kNi + kHao}, {"a-x\t0", "b-x\t0"}, {"1-3", "2-3"}, ""},
      {"two by two", {kNi + kMa}, {"a-x\t0", "b-x\t0", "a-y\t0", "b-y\t0"}, {"1-4", "2-4", "1-5", "2-5"}, ""},
      {"repeated syllable, odd byte", {kMen + kOdd}, {"m\t0", "n\t0"}, {"6", "7"}, ""},
      {"missing character",
       {kHao, kNi + "\xA4\x40" + kHao, kHao},
       {"x\t0", "x\t2"},
       {"3", "3"},
       "Warning: Found no syllable for \"\xA4\x40\"!\n"
       "Warning: Text 1 has no syllable path and cannot be recognized!\n"},
      {"missing tone", {"\xB0\xDA"}, {"p\t0", "q\t0"}, {"9", ""}, "Warning: Found no tone for q of \"\xB0\xDA\"!\n"},
      {"too short", {kOdd}, {}, {}, kNoPath0},
      {"empty", {""}, {}, {}, kNoPath0},
  };
  for (const Case& c : cases) {
    textClass text = textsOf(c.texts);
    StdoutCapture out;
    text.text2sylVs4chinese(entries);
    EXPECT_EQ(out.finish(), c.out) << c.name;
    EXPECT_EQ(text.m_sylVs, c.sylVs) << c.name;
    EXPECT_EQ(text.m_toneVs, c.toneVs) << c.name;
  }
}

TEST(sylpathChinese, CharacterAlternativesAndSinglePaths) {
  std::vector<wpaEntry> entries = {entry(kNi, {"ni", "li", "ni"}, {"3", "2", "1"})};
  textClass text;
  Strings syllables{"stale"}, tones{"stale"};
  // Both outputs are replaced, not appended. The result is sorted and unique, and each syllable
  // keeps the tone of its first listing, so ni gets 3 rather than 1.
  text.char2sylVs(kNi, entries, syllables, tones);
  EXPECT_EQ(syllables, (Strings{"li", "ni"}));
  EXPECT_EQ(tones, (Strings{"2", "3"}));
  StdoutCapture out;
  // An unknown character clears both outputs and prints a warning.
  text.char2sylVs(kHao, entries, syllables, tones);
  EXPECT_TRUE(syllables.empty());
  EXPECT_TRUE(tones.empty());
  EXPECT_EQ(out.finish(), "Warning: Found no syllable for \"" + kHao + "\"!\n");

  Strings paths, tonePaths;
  // Two characters with two alternatives each give 2 x 2 = 4 paths, with the first character
  // varying fastest.
  text.text2sylPaths4chinese(kNi + kNi, entries, paths, tonePaths);
  EXPECT_EQ(paths, (Strings{"li-li", "ni-li", "li-ni", "ni-ni"}));
  EXPECT_EQ(tonePaths, (Strings{"2-2", "3-2", "2-3", "3-3"}));
}

TEST(sylpathChinese, TenCharactersWithTwoSyllablesGive1024Lines) {
  std::vector<wpaEntry> entries = {entry(kNi, {"a", "b"}, {"1", "2"})};
  std::string text;
  for (int i = 0; i < 10; ++i) text += kNi;
  textClass t = textsOf({text});
  t.text2sylVs4chinese(entries);
  // Ten characters with 2 syllables each give 2^10 = 1024 lines; the first is all a and the last
  // is all b.
  ASSERT_EQ(t.m_sylVs.size(), 1024u);
  EXPECT_EQ(t.m_sylVs.front(), "a-a-a-a-a-a-a-a-a-a\t0");
  EXPECT_EQ(t.m_sylVs.back(), "b-b-b-b-b-b-b-b-b-b\t0");
}

// a has two pronunciations, the has one pronunciation listed twice, and void has none.
std::vector<wpaEntry> englishEntries() {
  return sortedEntries({
      entry("a", {"ah", "ey"}),
      entry("cat", {"k_ae_t"}),
      entry("the", {"dh_ah", "dh_ah"}),  // the same pronunciation twice
      entry("void", {}),
  });
}

TEST(sylpathEnglish, ListsPathsOfEveryText) {
  // Unlike Chinese, repeated pronunciations are not merged, so "the cat" gives two identical
  // lines. Each line carries its text index, such as 1 for the second cat. m_toneVs stays as it
  // was, and an empty text only warns.
  struct Case {
    const char* name;
    Strings texts;
    Strings sylVs;
    std::string out;
  } cases[] = {
      {"pronunciation listed twice", {"the cat"}, {"dh_ah-k_ae_t\t0", "dh_ah-k_ae_t\t0"}, ""},
      {"third text", {"cat", "cat", "a cat"}, {"k_ae_t\t0", "k_ae_t\t1", "ah-k_ae_t\t2", "ey-k_ae_t\t2"}, ""},
      {"empty text", {"", "cat"}, {"k_ae_t\t1"}, kNoPath0},
  };
  for (const Case& c : cases) {
    textClass text = textsOf(c.texts);
    text.m_toneVs = {"untouched"};
    StdoutCapture out;
    text.text2sylVs4english(englishEntries());
    EXPECT_EQ(out.finish(), c.out) << c.name;
    EXPECT_EQ(text.m_sylVs, c.sylVs) << c.name;
    EXPECT_EQ(text.m_toneVs, Strings{"untouched"}) << c.name;
  }
}

TEST(sylpathEnglish, MissingWordsAndEmptyDictionaryAreFatal) {
  const std::string missing =
      "Error: Found no pronunciation entry for \"%s\". Please add the pronunciation to wpaAddendaFile. (line # of "
      "file lib\\text)";
  // Fills the %s of the template with the word that is reported missing.
  auto missingOf = [&](const std::string& word) {
    std::string m = missing;
    return m.replace(m.find("%s"), 2, word);
  };
  // A double space yields an empty word, which is reported as missing. A word whose entry has no
  // pronunciation also counts as missing. An empty word list has its own message.
  struct Case {
    Strings texts;
    std::vector<wpaEntry> entries;
    std::string message;
  } cases[] = {
      {{"the  cat"}, englishEntries(), missingOf("")},
      {{"cat", "the dog"}, englishEntries(), missingOf("dog")},
      {{"void"}, englishEntries(), missingOf("void")},
      {{"cat"}, {}, "Error: wpa.size()==0 at line # of file lib\\text!"},
  };
  for (const Case& c : cases) {
    textClass text = textsOf(c.texts);
    fatalOutcome outcome = fatalOutcomeOf([&] { text.text2sylVs4english(c.entries); });
    EXPECT_EQ(withLineNumbersMasked(outcome.message), c.message);
  }
}

// Each (count, length) pair becomes count strings of length x characters, standing for one
// position's alternatives.
std::vector<std::vector<std::string>> alternativesOf(const std::vector<std::pair<int, int>>& countAndLength) {
  std::vector<std::vector<std::string>> lists;
  for (auto [count, length] : countAndLength) lists.emplace_back(static_cast<size_t>(count), std::string(static_cast<size_t>(length), 'x'));
  return lists;
}

TEST(sylpathBound, CountsPathsAndBytesAcrossTexts) {
  // Each row adds one text to the totals of the rows before it, with the limits 12 paths and
  // 100 bytes. Bytes per line: the longest items, the dashes and the suffix.
  struct Row {
    std::vector<std::pair<int, int>> alternatives;  // (count, longest length) per position
    size_t suffixBytes;
    unsigned long long paths;
    unsigned long long bytes;
    bool within;
  } rows[] = {
      {{{2, 3}, {3, 1}}, 2, 6, 6 * (3 + 1 + 1 + 2), true},   // 6 lines of 7 bytes: 42
      {{{2, 1}, {2, 2}}, 3, 10, 42 + 4 * 7, true},          // 4 lines of 7 bytes: 70
      {{{2, 5}}, 10, 12, 70 + 2 * 15, true},                // exactly both limits
      {{{1, 0}}, 0, 13, 100, false},                        // one path more
  };
  // The tally keeps adding even past a limit: the fourth row returns false, yet paths reaches 13
  // and bytes stays 100, since one empty alternative with no suffix adds one path of 0 bytes.
  sylPathTally tally;
  for (const Row& row : rows) {
    EXPECT_EQ(sylPathTallyAdd(tally, alternativesOf(row.alternatives), row.suffixBytes, 12, 100), row.within);
    EXPECT_EQ(tally.paths, row.paths);
    EXPECT_EQ(tally.bytes, row.bytes);
  }
  sylPathTally bytesOnly;
  // One path of 99 + 1 bytes exactly meets the limit of 100. The next call adds 0 + 1 bytes and
  // goes over, even though paths stay within 12.
  EXPECT_TRUE(sylPathTallyAdd(bytesOnly, alternativesOf({{1, 99}}), 1, 12, 100));
  EXPECT_FALSE(sylPathTallyAdd(bytesOnly, alternativesOf({{1, 0}}), 1, 12, 100));
  sylPathTally none;
  // Both calls pass with limits of 0. An empty list, or a list with a position that has zero
  // alternatives, adds no path, so nothing counts against the limits.
  EXPECT_TRUE(sylPathTallyAdd(none, {}, 5, 0, 0));
  EXPECT_TRUE(sylPathTallyAdd(none, alternativesOf({{3, 1}, {0, 0}}), 5, 0, 0));  // no path at all
}

TEST(sylpathBound, OversizedListingFailsBeforeAnyPathIsBuilt) {
  // With two syllables per character, text 0 gives 2 paths and text 1, at 64 characters, gives
  // 2^64. That does not fit in 64 bits, so the message shows the largest unsigned 64-bit value for
  // both totals.
  std::vector<wpaEntry> entries = {entry(kNi, {"ni", "li"}, {"3", "3"})};
  std::string longText;
  for (int i = 0; i < 64; ++i) longText += kNi;
  textClass text = textsOf({kNi, longText});
  fatalOutcome outcome = fatalOutcomeOf([&] { text.text2sylVs4chinese(entries); });
  EXPECT_EQ(withLineNumbersMasked(outcome.message),
            "Error: Exhaustive listing too large at text 1: 18446744073709551615 paths and 18446744073709551615 bytes in "
            "all, over the limit of 1000000 paths or 268435456 bytes. Please shorten the text or remove alternative "
            "pronunciations. (line # of file lib\\text)");
  // The check ends the run before any line of text 1 is added, so text 0's lines remain.
  EXPECT_EQ(text.m_sylVs, (Strings{"li\t0", "ni\t0"}));

  // 2 lines of 3 bytes, then 2^20 lines of 20 words (41 bytes): over the path limit.
  std::vector<wpaEntry> english = {entry("w", {"a", "b"})};
  std::string words = "w";
  for (int i = 1; i < 20; ++i) words += " w";
  textClass both = textsOf({"w", words});
  // 2 + 2^20 = 1048578 paths, and 2 * 3 + 1048576 * (20 + 19 + 2) = 42991622 bytes, the 2 being
  // the tab and the index.
  outcome = fatalOutcomeOf([&] { both.text2sylVs4english(english); });
  EXPECT_EQ(withLineNumbersMasked(outcome.message),
            "Error: Exhaustive listing too large at text 1: 1048578 paths and 42991622 bytes in all, over the limit of "
            "1000000 paths or 268435456 bytes. Please shorten the text or remove alternative pronunciations. (line # "
            "of file lib\\text)");
}

TEST(sylpathPa, OneCallPutsTheLastWordFirst) {
  std::vector<wpaEntry> entries = sortedEntries({entry("a", {"a1", "a2"}), entry("b", {"b1"}), entry("c", {"c1", "c2"})});
  Strings pronunciations{"old1", "old2"};
  // The result holds the pronunciations of the words from last to first, a then c then b then a,
  // with a repeated word listed again, followed by the earlier content old1 old2.
  textClass::text2pa("a b c a", entries, pronunciations);
  EXPECT_EQ(pronunciations, (Strings{"a1", "a2", "c1", "c2", "b1", "a1", "a2", "old1", "old2"}));
}

TEST(sylpathPa, MissingWordsAreListedAndEndTheRun) {
  ScratchWorkingFolder folder;
  // b and a have no entry at all, and void has an entry with no pronunciation.
  std::vector<wpaEntry> entries = sortedEntries({entry("c", {"c1"}), entry("void", {})});
  Strings pronunciations;
  fatalOutcome outcome = fatalOutcomeOf([&] { textClass::text2pa("b c a b", entries, pronunciations); });
  // Each missing occurrence is printed in text order, while the file holds the distinct words
  // sorted, hence the count 2.
  EXPECT_EQ(withLineNumbersMasked(outcome.out),
            "Error: Found no pronunciation entry for \"b\". (line # of file lib\\text)\n"
            "Error: Found no pronunciation entry for \"a\". (line # of file lib\\text)\n"
            "Error: Found no pronunciation entry for \"b\". (line # of file lib\\text)\n");
  EXPECT_EQ(withLineNumbersMasked(outcome.message),
            "Error: 2 words (recorded at \"missingWord.txt\") cannot be found in the pronunciation dictionary! Please "
            "add the pronunciation to wpaAddendaFile. (line # of file lib\\text)");
  EXPECT_EQ(readFile(folder.file("missingWord.txt")), "a\r\nb\r\n");

  // A later failing call replaces the list rather than appending to it; void, whose entry has no
  // pronunciations, counts as missing.
  outcome = fatalOutcomeOf([&] { textClass::text2pa("void", entries, pronunciations); });
  EXPECT_EQ(readFile(folder.file("missingWord.txt")), "void\r\n");
}

TEST(sylpathPa, MissingWordFileIsReplacedNeverWrittenThrough) {
  const std::string kList = "gone\r\n";
  const std::string kOutsideContent = "keep me\n";
  const std::string kCannotOpen = "Cannot open file missingWord.txt (line 100 of lib\\utility)";
  const std::string kOneWord =
      "Error: 1 words (recorded at \"missingWord.txt\") cannot be found in the pronunciation dictionary! Please add "
      "the pronunciation to wpaAddendaFile. (line # of file lib\\text)";
  // Each case plants something at missingWord.txt before text2pa fails on gone with an empty word
  // list. Links, a fifo and an old file are all replaced by a regular file holding the new list,
  // and the outside file keeps its content. A folder at that name is not replaced: the run ends
  // with the open failure and the folder stays.
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, const std::string& outside)> plant;
    std::string message;
    bool listWritten;
  } cases[] = {
      {"symbolic link",
       [](const std::string& folder, const std::string& outside) {
         ASSERT_EQ(symlink(outside.c_str(), (folder + "/missingWord.txt").c_str()), 0);
       },
       kOneWord, true},
      {"hard link",
       [](const std::string& folder, const std::string& outside) {
         ASSERT_EQ(link(outside.c_str(), (folder + "/missingWord.txt").c_str()), 0);
       },
       kOneWord, true},
      {"fifo",
       [](const std::string& folder, const std::string&) {
         ASSERT_EQ(mkfifo((folder + "/missingWord.txt").c_str(), 0600), 0);
       },
       kOneWord, true},
      {"old file", [](const std::string& folder, const std::string&) { writeFile(folder + "/missingWord.txt", "old\r\n"); },
       kOneWord, true},
      {"folder",
       [](const std::string& folder, const std::string&) {
         ASSERT_EQ(mkdir((folder + "/missingWord.txt").c_str(), 0700), 0);
       },
       kCannotOpen, false},
  };
  for (const Case& c : cases) {
    ScratchDir outsideDir;
    std::string outside = outsideDir.file("outside.txt");
    writeFile(outside, kOutsideContent);
    ScratchWorkingFolder folder;
    c.plant(folder.path(), outside);
    Strings pronunciations;
    fatalOutcome outcome = fatalOutcomeOf([&] { textClass::text2pa("gone", {}, pronunciations); });
    // The message of a failed file names the fixed line 100.
    EXPECT_EQ(c.listWritten ? withLineNumbersMasked(outcome.message) : outcome.message, c.message) << c.name;
    EXPECT_EQ(readFile(outside), kOutsideContent) << c.name;
    // Exactly one entry must remain in the folder, the list itself.
    EXPECT_EQ(listDir(folder.path()), Strings{"missingWord.txt"}) << c.name << ": no temporary file left";
    struct stat st;
    ASSERT_EQ(lstat(folder.file("missingWord.txt").c_str(), &st), 0);
    if (c.listWritten) {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
      EXPECT_EQ(readFile(folder.file("missingWord.txt")), kList) << c.name;
    } else {
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.name;
    }
  }
}

TEST(sylpathJapanese, EachReplacementRowInTableOrder) {
  // sylNormalize4japanese maps each input to its output as these pairs show. An underscore form
  // reduces, for example ho_n to ho-n and se_i to se. A bracketed part such as (ts) is removed.
  // Runs of # become sil, with four of them becoming two. A leading SIL or sil and a trailing sil
  // are dropped, and letters are lowered.
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      {"ho_n-da\t0", "ho-n-da\t0"},
      {"ka-tsu(ts)-ta\t0", "ka-tsu-ta\t0"},
      {"a-su(s)-ka\t0", "a-su-ka\t0"},
      {"a-ts_u\t1", "a-tsu-u\t1"},  // row 4 acts before row 17
      {"se_i-to\t0", "se-to\t0"},
      {"ko_u-to\t0", "ko-to\t0"},
      {"ka_a-san\t0", "ka-san\t0"},
      {"ni_i-san\t0", "ni-san\t0"},
      {"ku_u-ki\t0", "ku-ki\t0"},
      {"e_e_e-to\t0", "e-to\t0"},
      {"ne_e-san\t0", "ne-san\t0"},
      {"o_o-ki\t0", "o-ki\t0"},
      {"yu_yu-ki\t0", "yu-ki\t0"},
      {"su_i-ka\t0", "su-ka\t0"},
      {"ka_u-ta\t0", "ka-ta\t0"},
      {"de-s_u\t0", "de-su\t0"},
      {"ma-ts_u\t0", "ma-tsu-u\t0"},
      {"a-#-#-#-b\t0", "a-sil-b\t0"},
      {"a-#-#-b\t0", "a-sil-b\t0"},
      {"a-#-b\t0", "a-sil-b\t0"},
      {"a-#-#-#-#-b\t3", "a-sil-sil-b\t3"},
      {"SIL-ka-o_u-#-#-ta-sil\t2", "ka-o-sil-ta\t2"},
      {"sil-", ""},
      {"sil-a\tb\tc", "a\tb\tc"},  // three fields: the whole line is the path
      {"A-B", "a-b"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    textClass::sylNormalize4japanese(line);
    EXPECT_EQ(line, c.expected) << c.line;
  }
}

TEST(sylpathJapanese, OnlyJapaneseIsRewrittenAndSaved) {
  ScratchDir dir;
  recogParam param = paramFor("japanese");
  param.outputDir = dir.path();
  textClass text;
  text.m_sylVs = {"ho_n-da\t0", "SIL-a\t1"};
  StdoutCapture out;
  // For Japanese, lines are rewritten in place and also saved as output.syl in outputDir, each
  // ending in CRLF.
  text.sylVsNormalize4japanese(param);
  EXPECT_EQ(out.finish(), "\t===> Saved " + dir.path() + "/output.syl for Japanese!\n");
  EXPECT_EQ(text.m_sylVs, (Strings{"ho-n-da\t0", "a\t1"}));
  EXPECT_EQ(readFile(dir.file("output.syl")), "ho-n-da\t0\r\na\t1\r\n");

  textClass chinese;
  chinese.m_sylVs = {"SIL-a\t1"};
  // Any other language leaves m_sylVs untouched.
  chinese.sylVsNormalize4japanese(paramFor("chinese"));
  EXPECT_EQ(chinese.m_sylVs, Strings{"SIL-a\t1"});
}

TEST(sylpathPadding, SeparatorGoesBetweenSyllables) {
  textClass text;
  text.m_sylVs = {"ni-hao\t0", "ma\t1"};
  text.m_toneVs = {"3-3", "0"};
  StdoutCapture out;
  // Only the dashes of the path field are replaced; the text index after the tab and m_toneVs stay
  // as they were.
  text.insertBetweenSyl("-sp-");
  EXPECT_EQ(out.finish(), "\tAdding -sp- between syllables...\n");
  EXPECT_EQ(text.m_sylVs, (Strings{"ni-sp-hao\t0", "ma\t1"}));
  EXPECT_EQ(text.m_toneVs, (Strings{"3-3", "0"}));
}

TEST(sylpathSearch, BinarySearchInByteOrder) {
  // An empty list gives -1.
  EXPECT_EQ(wpaVecBinSearch("a", {}), -1);
  // The entries are listed in byte order, with upper case before lower and kHao and kNi after b,
  // so each word is found at its own index.
  std::vector<wpaEntry> entries = {entry("Ab", {}), entry("a", {}), entry("ab", {}), entry("abc", {}),
                                   entry("b", {}), entry(kHao, {}), entry(kNi, {})};
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(wpaVecBinSearch(entries[i].word, entries), static_cast<int>(i));
  // Absent words give -1, including aa, which would fall between a and ab.
  EXPECT_EQ(wpaVecBinSearch("aa", entries), -1);
  EXPECT_EQ(wpaVecBinSearch("", entries), -1);
  // sortedEntries uses the same byte order, which places Ab first.
  EXPECT_EQ(sortedEntries({entry(kNi, {}), entry("b", {}), entry("Ab", {}), entry("a", {})})[0].word, "Ab");
}

TEST(sylpathSearch, UniqueWithFirstIndexes) {
  Strings list{"b", "a", "b", "c", "a"};
  std::vector<int> first{9};
  // The list becomes sorted and unique. first gets, for each kept item, the index of its first
  // place in the original list: a at 1, b at 0, c at 3. Whatever first held before is discarded.
  strVecUniqueFirstIndex(list, first);
  EXPECT_EQ(list, (Strings{"a", "b", "c"}));
  EXPECT_EQ(first, (std::vector<int>{1, 0, 3}));
  Strings empty;
  // An empty list leaves first empty.
  strVecUniqueFirstIndex(empty, first);
  EXPECT_TRUE(first.empty());
}

TEST(sylpathCanonical, NonEmptyItemsJoinedBySingleDashes) {
  struct Case {
    std::string line;
    std::string canonical;
  } cases[] = {{"ni-hao\t0", "ni-hao"}, {"a--b\t1", "a-b"}, {"-a-\t2", "a"}, {"--\t3", ""}, {"x-y", "x-y"}};
  std::string canonical = "stale";
  for (const Case& c : cases) {
    // canonical is overwritten on each call, not appended to.
    canonicalSylPath(sylLinePath(c.line), canonical);
    EXPECT_EQ(canonical, c.canonical) << c.line;
  }
}

}  // namespace
