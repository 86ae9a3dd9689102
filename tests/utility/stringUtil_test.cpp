/*
 * Checks the string helpers against tables of edge cases and, when the tool is installed, against
 * sort -u in the C locale and Python's itertools.product. Output lists often start with a stale
 * entry, so each case also shows whether a helper replaces its output or appends to it. Errors
 * that end the run are compared by their message through fatalMessage.
 */
#include "stringUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "fatalMessage.h"
#include "testSupport.h"

using namespace testsupport;
using Lines = std::vector<std::string>;

// strTrim removes ASCII white space only; 0xA0 and 0xA4 bytes stay, even next to a blank.
TEST(StrTrimAndSplit, Table) {
  struct TrimCase {
    std::string in, out;
  } trims[] = {
      {" \t\n\v\f\ra b\r\n\v\f", "a b"},
      {"\xa0x\xa0", "\xa0x\xa0"},
      {"\xa4 \xa4", "\xa4 \xa4"},
      {"\xa4\x40 ", "\xa4\x40"},
      {" \r\n ", ""},
      {"", ""},
  };
  for (const TrimCase& c : trims) {
    std::string s = c.in;
    strTrim(s);
    EXPECT_EQ(s, c.out) << c.in;
  }

  struct SplitCase {
    std::string in;
    Lines fields;
  } splits[] = {
      {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {"a,", {"a", ""}},
      {",", {"", ""}},     {",a", {"", "a"}},        {"", {}},
  };
  for (const SplitCase& c : splits) {
    Lines fields{"old"};
    // Each separator starts a new field, so a leading or trailing comma gives an empty field and
    // an empty string gives none; a last argument of 0 replaces the list and 1 appends to it.
    strSplit(c.in, ',', fields, 0);
    EXPECT_EQ(fields, c.fields) << c.in;
    Lines appended{"old"};
    strSplit(c.in, ',', appended, 1);
    Lines expected{"old"};
    expected.insert(expected.end(), c.fields.begin(), c.fields.end());
    EXPECT_EQ(appended, expected) << c.in << " appended";
  }
}

// Only blank, tab, CR and LF are stripped from the end, so a vertical tab stays, and a string made
// only of them becomes empty.
TEST(CStrTrimRight, OnlyBlankTabCrLf) {
  char s[] = "a b \t\r\n";
  cStrTrimRight(s);
  EXPECT_STREQ(s, "a b");
  char v[] = "a\v";
  cStrTrimRight(v);
  EXPECT_STREQ(v, "a\v");
  char all[] = " \r\n\t";
  cStrTrimRight(all);
  EXPECT_STREQ(all, "");
}

// Only A to Z change; punctuation and bytes above 0x7F are left alone.
TEST(StrToLower, AsciiCapitalsOnly) {
  std::string s = "AbZ@[\xc1\xe1";
  strToLower(s);
  EXPECT_EQ(s, "abz@[\xc1\xe1");
}

// strCountOccurrences counts what strReplaceAll replaces.
TEST(StrReplaceAll, LeftToRightWithoutRescanning) {
  // Matches are taken left to right without overlap and the result is not searched again, so "aaa"
  // with "aa" gives one match and "aaaa" doubling each "a" stops after four; an empty pattern
  // matches nothing.
  struct Case {
    std::string s, pattern, replacement, out;
    size_t replaced;
  } cases[] = {
      {"a-b", "-", "--", "a--b", 1},
      {"a-b", "+", "x", "a-b", 0},
      {"a-b", "", "x", "a-b", 0},
      {"aaa", "aa", "b", "ba", 1},
      {"xyxy", "xy", "", "", 2},
      {"", "a", "b", "", 0},
      {"aaaa", "a", "aa", "aaaaaaaa", 4},
  };
  for (const Case& c : cases) {
    std::string s = c.s;
    EXPECT_EQ(strCountOccurrences(s, c.pattern), c.replaced) << c.s << " / " << c.pattern;
    strReplaceAll(s, c.pattern, c.replacement);
    EXPECT_EQ(s, c.out) << c.s << " / " << c.pattern;
  }
}

TEST(StrVecLinSearch, MatchPositions) {
  const Lines elements = {"xab", "abab", "ab", "", "b"};
  struct Case {
    std::string pattern;
    int matchPos;
    std::vector<int> found;
  } cases[] = {
      {"ab", 0, {0, 1, 2}}, {"ab", 1, {1, 2}}, {"ab", 2, {0, 2}}, {"ab", 3, {2}},
      {"", 0, {0, 1, 2, 3, 4}}, {"", 1, {0, 1, 2, 3, 4}}, {"", 2, {3}}, {"", 3, {3}},
      {"zz", 7, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> found{99};
    strVecLinSearch(elements, c.pattern, found, c.matchPos);
    EXPECT_EQ(found, c.found) << c.pattern << " " << c.matchPos;
  }
  std::vector<int> found;
  EXPECT_EQ(fatalMessage([&] { strVecLinSearch(elements, "ab", found, 7); }),
            "Unknown matchPos in strVecLinSearch (line 918 of lib\\utility)");
}

// Both joins replace the output string; an empty list gives "", and empty items still get their
// separators.
TEST(Joins, IntAndString) {
  std::string out = "old";
  intVecJoin({}, ",", out);
  EXPECT_EQ(out, "");
  intVecJoin({5, -1, 12}, ",", out);
  EXPECT_EQ(out, "5,-1,12");
  strVecJoin({"a", "", "b"}, " - ", out);
  EXPECT_EQ(out, "a -  - b");
  strVecJoin({}, ",", out);
  EXPECT_EQ(out, "");
}

TEST(StrVecRemoveEmpty, KeepsOrder) {
  Lines v = {"", "b", "", "a", ""};
  // Empty strings are removed in place, and the rest keep their order.
  strVecRemoveEmpty(v);
  EXPECT_EQ(v, (Lines{"b", "a"}));
}

// Bytes compare as unsigned, so capitals sort before lowercase and 0x7F before 0xA4; duplicates
// are removed.
TEST(StrVecSortUnique, UnsignedByteOrder) {
  Lines v = {"b", "a", "b", "A", "\xa4\x40", "ab", "", "\x7f"};
  strVecSortUnique(v);
  EXPECT_EQ(v, (Lines{"", "A", "a", "ab", "b", "\x7f", "\xa4\x40"}));
}

TEST(StrVecSortUnique, AgreesWithSortU) {
  REQUIRE_TOOL("sort");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(1, 255), length(0, 6), pick(0, 3);
  Lines words;
  for (int i = 0; i < 4000; ++i) {
    if (!words.empty() && pick(rng) == 0) {  // repeats
      words.push_back(words[rng() % words.size()]);
      continue;
    }
    std::string w;
    for (int n = length(rng); n > 0; --n) {
      int b = byte(rng);
      // A newline byte is replaced because newlines separate the words in the file given to sort.
      w.push_back(static_cast<char>(b == '\n' ? 'n' : b));
    }
    words.push_back(w);
  }
  ScratchDir dir;
  std::string input;
  for (const std::string& w : words) input += w + "\n";
  writeFile(dir.file("words"), input);

  EnvGuard env;
  // The C locale makes sort compare raw bytes, the order that strVecSortUnique is expected to
  // follow.
  env.set("LC_ALL", "C");
  ProcessResult sorted = runProcess({"sort", "-u", dir.file("words")});
  ASSERT_EQ(sorted.status, 0) << sorted.err;

  strVecSortUnique(words);
  std::string ours;
  for (const std::string& w : words) ours += w + "\n";
  EXPECT_EQ(ours, sorted.out);
}

// The first list varies fastest and items are joined with '-'. No lists, or any empty list, give
// an empty result, which replaces what out held.
TEST(CartesianJoin, FirstListVariesFastest) {
  Lines out{"old"};
  cartesianJoin({{"a", "b"}, {"x", "y"}, {"p"}}, out);
  EXPECT_EQ(out, (Lines{"a-x-p", "b-x-p", "a-y-p", "b-y-p"}));
  cartesianJoin({{"a", "b", "c"}}, out);
  EXPECT_EQ(out, (Lines{"a", "b", "c"}));
  cartesianJoin({}, out);
  EXPECT_TRUE(out.empty());
  out = {"old"};
  cartesianJoin({{"a"}, {}, {"b"}}, out);
  EXPECT_TRUE(out.empty());
}

TEST(CartesianJoin, AgreesWithItertoolsProductOfTheReversedLists) {
  std::string python = python3Path();
  REQUIRE_TOOL(python);
  std::mt19937 rng(11);
  ScratchDir dir;
  for (int round = 0; round < 5; ++round) {
    std::vector<Lines> lists(1 + rng() % 4);
    std::string listsText;
    for (size_t k = 0; k < lists.size(); ++k) {
      for (size_t e = 1 + rng() % 4; e > 0; --e) lists[k].push_back("L" + std::to_string(k) + "e" + std::to_string(e));
      std::string line;
      strVecJoin(lists[k], " ", line);
      listsText += line + "\n";
    }
    writeFile(dir.file("lists"), listsText);
    // Reversing the lists makes itertools.product vary the first list fastest, and reversing each
    // tuple restores list order before joining.
    ProcessResult py = runProcess(
        {python, "-c",
         "import itertools, sys\n"
         "lists = [l.split() for l in open(sys.argv[1]).read().splitlines()]\n"
         "for t in itertools.product(*reversed(lists)):\n"
         "    print('-'.join(reversed(t)))\n",
         dir.file("lists")});
    ASSERT_EQ(py.status, 0) << py.err;
    Lines ours;
    cartesianJoin(lists, ours);
    std::string text;
    for (const std::string& s : ours) text += s + "\n";
    EXPECT_EQ(text, py.out) << listsText;
  }
}
