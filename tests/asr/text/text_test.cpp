/*
 * Tests textClass: reading recognizable texts from a #-delimited string or a text file, reading
 * normalization rules from a rule file, applying them to a text, and cutting a normalized text
 * into words by language. Each test builds a fresh textClass or sets its public members directly,
 * calls one method and compares members or the changed string. Fatal paths go through
 * fatalMessage, which returns the masked message instead of ending the test. Input files are
 * written into the scratch folder, which the fixture also makes the temporary folder. The last
 * test checks the Chinese word cut against conversions made by the iconv tool.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <functional>

#include "fatalError.h"
#include "fatalMessage.h"
#include "testSupport.h"

using namespace testsupport;
using Strings = std::vector<std::string>;

namespace {

// Fatal errors log into a scratch temp folder; their messages are compared with the source
// line number masked, since that number moves with the code.
class textClassTest : public ::testing::Test {
 protected:
  textClassTest() { m_env.redirectTemp(m_dir.path()); }

  std::string fatalMessage(const std::function<void()>& action) {
    return withLineNumbersMasked(testsupport::fatalMessage(action));
  }

  // Returns the full path, so a test can pass it straight on and also quote it in an expected
  // error message.
  std::string writeScratch(const std::string& name, const std::string& bytes) {
    std::string path = m_dir.file(name);
    writeFile(path, bytes);
    return path;
  }

  // Declared before m_env, so the folder exists when the constructor redirects the temporary
  // folder into it, and m_env is destroyed first, while the folder still exists.
  ScratchDir m_dir;
  EnvGuard m_env;
};

// Chinese test texts (Big5): NI3 = A7 41, HAO3 = A6 6E, MA0 = B6 DC.
const std::string kNi = "\xA7\x41";
const std::string kHao = "\xA6\x6E";
const std::string kMa = "\xB6\xDC";

}  // namespace

TEST_F(textClassTest, StartsEmpty) {
  textClass text;
  EXPECT_TRUE(text.m_txtVs.empty());
  EXPECT_TRUE(text.m_textNormSp.empty());
  EXPECT_TRUE(text.m_txtVsNormalized.empty());
  EXPECT_TRUE(text.m_sylVs.empty());
  EXPECT_TRUE(text.m_toneVs.empty());
  EXPECT_TRUE(text.m_netVs.empty());
  EXPECT_EQ(text.m_matchStart, 0);
  EXPECT_EQ(text.m_matchLen, 0);
}

// A trailing # gives an empty last text, so "a#b#" yields three texts and "#" yields two empty
// ones. Each text starts as {"old"}, which checks that txtRead replaces m_txtVs instead of
// appending to it.
TEST_F(textClassTest, TxtReadSplitsTextStringsAtHashKeepingEmptyFields) {
  struct Case {
    std::string txtFile;
    Strings texts;
  } cases[] = {
      {"a#b#", {"a", "b", ""}},
      {"#", {"", ""}},
      {"a##b", {"a", "", "b"}},
      {"one text", {"one text"}},
      {kNi + kHao + "#" + kMa, {kNi + kHao, kMa}},
  };
  for (const Case& c : cases) {
    textClass text;
    text.m_txtVs = {"old"};
    text.txtRead(c.txtFile);
    EXPECT_EQ(text.m_txtVs, c.texts) << c.txtFile;
  }
}

// CRLF and LF endings are both stripped and empty lines dropped. A line starting with % is kept as
// a text, unlike in rule files. A tab and its note stay in the text, and a last line without a
// newline is kept.
TEST_F(textClassTest, TxtReadReadsAnExistingFileLineByLine) {
  std::string path = writeScratch("texts.txt", "one\r\n\r\n%two\r\n\n" + kNi + "\tnote\r\nthree");
  textClass text;
  text.txtRead(path);
  EXPECT_EQ(text.m_txtVs, (Strings{"one", "%two", kNi + "\tnote", "three"}));
}

// An existing folder is not read as a file: its name is taken as the single text.
TEST_F(textClassTest, TxtReadTakesAFolderNameAsText) {
  textClass text;
  text.txtRead(m_dir.path());
  EXPECT_EQ(text.m_txtVs, Strings{m_dir.path()});
}

// An empty value is refused at once. A file holding only line ends yields zero texts, which is
// refused with the file path in the message.
TEST_F(textClassTest, TxtReadRefusesAnEmptyValueAndAFileWithoutTexts) {
  textClass text;
  EXPECT_EQ(fatalMessage([&] { text.txtRead(""); }),
            "Error: The given recognizable texts (represented as a string delimited by #) has a length of "
            "zero. (line # of lib\\text)");
  std::string path = writeScratch("empty.txt", "\r\n\n\r\n");
  EXPECT_EQ(fatalMessage([&] { text.txtRead(path); }),
            "Error: m_txtVs.size()=0 when reading \"" + path + "\". (line # of lib\\text)");
}

// Lines starting with % and empty lines are skipped, and fields after the third ("extra") are
// ignored. ".##$" gives an empty replacement because two delimiters meet. The stale rule is
// replaced, leaving exactly three rules.
TEST_F(textClassTest, RuleFileGivesOneRulePerLine) {
  std::string path =
      writeScratch("rules.tnm", "% comment\r\n.##$\r\n\naa#a#g#extra\n%x#y#z\n" + kNi + "#" + kHao + "#gx\n");
  std::vector<textNormRule> rules = {{"stale", "", "g"}};
  textNormSpRead(path, '#', rules);
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].pattern, ".");
  EXPECT_EQ(rules[0].replacement, "");
  EXPECT_EQ(rules[0].mode, "$");
  EXPECT_EQ(rules[1].pattern, "aa");
  EXPECT_EQ(rules[1].replacement, "a");
  EXPECT_EQ(rules[1].mode, "g");
  EXPECT_EQ(rules[2].pattern, kNi);
  EXPECT_EQ(rules[2].replacement, kHao);
  EXPECT_EQ(rules[2].mode, "gx");
}

// An empty file name clears the rules without an error. So does a file holding only comments and
// empty lines.
TEST_F(textClassTest, RuleFileWithoutRules) {
  std::vector<textNormRule> rules = {{"stale", "", "g"}};
  textNormSpRead("", '#', rules);
  EXPECT_TRUE(rules.empty());

  rules = {{"stale", "", "g"}};
  textNormSpRead(writeScratch("comments.tnm", "%a#b#g\r\n\r\n%\n"), '#', rules);
  EXPECT_TRUE(rules.empty());
}

// A line with fewer than three fields is a parsing error for the whole file. A missing file fails
// earlier, when the utility layer opens it.
TEST_F(textClassTest, RuleFileFaults) {
  std::vector<textNormRule> rules;
  std::string twoFields = writeScratch("two.tnm", "a#b#g\nx#y\n");
  EXPECT_EQ(fatalMessage([&] { textNormSpRead(twoFields, '#', rules); }),
            "Error: Parsing error in \"" + twoFields + "\". (line # of file lib\\text)");
  std::string missing = m_dir.file("missing.tnm");
  EXPECT_EQ(fatalMessage([&] { textNormSpRead(missing, '#', rules); }),
            "Cannot open file " + missing + " (line # of lib\\utility)");
}

// "$" strips trailing copies of the pattern's first byte and "^" strips leading ones, in rule
// order. "g" and "gx" replace left to right and resume after each replacement, so aa->a turns
// "aaaa" into "aa", not "a", and a->aa doesn't loop. Only English is lowered, since Big5 trail
// bytes can lie in A-Z. Rules act on bytes, so "$" with "A" cuts kNi's trail byte. An empty
// pattern changes nothing.
TEST_F(textClassTest, TextNormalizeLowersEnglishThenChainsTheRules) {
  struct Case {
    const char* what;
    std::string language;
    std::vector<textNormRule> rules;
    std::string input;
    std::string expected;
  } cases[] = {
      {"English is lowered", "english", {}, "HeLLo World", "hello world"},
      {"lowered before the rules", "english", {{"ab", "x", "g"}}, "AB", "x"},
      {"Chinese keeps A-Z trail bytes", "chinese", {}, kNi + "AB", kNi + "AB"},
      {"Japanese keeps its case", "japanese", {}, kNi + "Ab", kNi + "Ab"},
      {"strip end, then start", "english", {{".", "", "$"}, {"-", "", "^"}}, "--ok..", "ok"},
      {"only the first pattern byte strips", "english", {{"-.", "ignored", "^"}}, "--.ok", ".ok"},
      {"replacement goes on behind", "english", {{"aa", "a", "g"}}, "aaaa", "aa"},
      {"replacement holding the pattern", "english", {{"a", "aa", "g"}}, "aba", "aabaa"},
      {"gx acts as g", "english", {{"aa", "a", "gx"}}, "aaaa", "aa"},
      {"z does nothing", "english", {{"a", "", "z"}}, "aaa", "aaa"},
      {"empty mode does nothing", "english", {{"a", "", ""}}, "aaa", "aaa"},
      {"strips a trail byte", "chinese", {{"A", "", "$"}}, kNi, "\xA7"},
      {"strips high bytes", "chinese", {{"\xA1", "", "$"}, {"\xA1", "", "^"}}, "\xA1" + kNi + "\xA1\xA1", kNi},
      {"replaces across characters", "chinese", {{"\x41\xA6", "-", "g"}}, kNi + kHao, "\xA7-\x6E"},
      {"stripped to empty, then stops", "english", {{"x", "", "$"}, {"x", "", "^"}}, "xxx", ""},
      {"empty text", "english", {{"x", "", "$"}, {"x", "", "^"}, {"x", "y", "g"}}, "", ""},
      {"empty pattern, every mode", "english",
       {{"", "y", "$"}, {"", "y", "^"}, {"", "y", "g"}, {"", "y", "z"}}, "abc", "abc"},
  };
  for (const Case& c : cases) {
    textClass text;
    text.m_textNormSp = c.rules;
    std::string s = c.input;
    text.textNormalize(s, c.language);
    EXPECT_EQ(s, c.expected) << c.what;
  }
}

// Rules run in file order: "--OK.." loses its trailing dots, then its leading dashes, is lowered
// to "ok", and "ok" is replaced by "fine".
TEST_F(textClassTest, RulesFromAFileRunInFileOrder) {
  textClass text;
  textNormSpRead(writeScratch("rules.tnm", ".##$\n-##^\nok#fine#g\n"), '#', text.m_textNormSp);
  std::string s = "--OK..";
  text.textNormalize(s, "english");
  EXPECT_EQ(s, "fine");
}

// The rules of the recommended English parameter files: texts pasted with their punctuation give
// the words that the dictionary holds, one blank apart, apostrophes kept.
TEST_F(textClassTest, TheRecommendedEnglishRulesLeaveOnlyTheWords) {
  // Reads the rule file shipped under examples, so these cases follow any change to that file. A
  // run of 64 blanks collapses to one, and a text of punctuation only becomes empty.
  textClass text;
  textNormSpRead(projectRoot() + "/examples/speechScorer/english.tnm", '#', text.m_textNormSp);
  const struct {
    std::string input, expected;
  } cases[] = {
      {"To light the lamp. Children were playing.", "to light the lamp children were playing"},
      {"Yes, she said; then: \"Come home!\" Why?", "yes she said then come home why"},
      {"(one) [two] {three}", "one two three"},
      {"tea + and bread", "tea and bread"},
      {"tea+and", "tea and"},
      {"I'd say DON'T.", "i'd say don't"},
      {"one,two.three", "one two three"},
      {"\"Hello.\"", "hello"},
      {" \" ...   (word) !?\" ", "word"},
      {"a" + std::string(64, ' ') + "b", "a b"},
      {"?!.", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.input;
    text.textNormalize(s, "english");
    EXPECT_EQ(s, c.expected) << c.input;
  }
}

// "read eight two" has 14 bytes, two of them 'e'. After n doubling rules its length is 12 + 2*2^n.
// The 18th rule reaches 524300 bytes, and the 19th would reach 1048588, just over 1048576, so it
// is refused.
TEST_F(textClassTest, NormalizationStopsATextFromGrowingPastOneMiB) {
  const std::vector<textNormRule> doubling(40, {"e", "ee", "g"});
  textClass text;
  text.m_textNormSp = doubling;
  std::string s = "read eight two";
  EXPECT_EQ(fatalMessage([&] { text.textNormalize(s, "english"); }),
            "Error: The normalization rule \"e#ee#g\" would make a text of 1048588 bytes, beyond the limit of 1048576 "
            "bytes (1 MiB). (line # of file lib\\text)");

  text.m_textNormSp = {{"e", "ee", "gx"}};
  // 2^19 bytes of 'e' doubled once is exactly 2^20, which is allowed. Doubling again would give
  // 2097152, which is refused.
  s.assign(size_t{1} << 19, 'e');
  text.textNormalize(s, "english");
  EXPECT_EQ(s.size(), size_t{1} << 20) << "exactly the limit";
  EXPECT_EQ(fatalMessage([&] { text.textNormalize(s, "english"); }),
            "Error: The normalization rule \"e#ee#gx\" would make a text of 2097152 bytes, beyond the limit of "
            "1048576 bytes (1 MiB). (line # of file lib\\text)");

  // Only growth is refused: a longer text that a rule leaves as long or shortens goes through.
  text.m_textNormSp = {{"x", "xx", "g"}, {"ee", "e", "g"}, {"e", "f", "g"}};
  // The text starts 2 bytes over the limit. x->xx finds no x and adds nothing. ee->e halves the
  // text to 2^19+1 bytes, and e->f keeps that length.
  s.assign((size_t{1} << 20) + 2, 'e');
  text.textNormalize(s, "english");
  EXPECT_EQ(s, std::string((size_t{1} << 19) + 1, 'f'));
}

// Only the part before the first tab is normalized, and "\tonly a note" gives an empty text. "A.B"
// keeps its inner dot because "$" strips only at the end. m_txtVs itself keeps the note, and the
// stale result is replaced.
TEST_F(textClassTest, TxtVsNormalizeUsesTheTextBeforeTheFirstTab) {
  textClass text;
  text.m_textNormSp = {{".", "", "$"}};
  text.m_txtVs = {"Hello.\tNote.", "A.B", "", "x.\ty.\tz", "\tonly a note"};
  text.m_txtVsNormalized = {"stale"};
  text.txtVsNormalize("english");
  EXPECT_EQ(text.m_txtVsNormalized, (Strings{"hello", "a.b", "", "x", ""}));
  EXPECT_EQ(text.m_txtVs[0], "Hello.\tNote.");
}

// text2words appends to the given vector, hence the leading "kept". Chinese is cut into two-byte
// characters, and a lone lead byte left at the end is dropped. The four Japanese bytes give four
// "X" words. English is split at every blank, so two blanks give an empty word. An unknown
// language gives no words.
TEST_F(textClassTest, Text2WordsByLanguage) {
  struct Case {
    std::string language;
    std::string text;
    Strings words;
  } cases[] = {
      {"chinese", kNi + kHao + "\xB6", {kNi, kHao}},
      {"chinese", "\xB6", {}},
      {"chinese", "", {}},
      {"japanese", "\x82\xA0\x82\xA2", {"X", "X", "X", "X"}},
      {"english", "a  b", {"a", "", "b"}},
      {"english", "", {}},
      {"taiwanese", "a b", {}},
  };
  for (const Case& c : cases) {
    Strings words = {"kept"};
    textClass::text2words(c.text, c.language, words);
    Strings expected = {"kept"};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(words, expected) << c.language << " " << c.text;
  }
}

// Sentences written in UTF-8, turned into Big5 by iconv: every word cut from the Big5 bytes
// must convert back to exactly one character, and the words in order to the sentence.
TEST_F(textClassTest, ChineseWordsAreWholeBig5CharactersPerIconv) {
  // The case cannot run without the iconv tool.
  REQUIRE_TOOL("iconv");
  const char* sentences[] = {
      "\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x97\x8E",
      "\xE8\xA8\xB1\xE5\x8A\x9F\xE8\x93\x8B\xE7\x9A\x84\xE8\xAA\xAA\xE6\x98\x8E\xE6\x9B\xB8\xE3\x80\x82",
      "\xE4\xBB\x8A\xE5\xA4\xA9\xE5\xA4\xA9\xE6\xB0\xA3\xE5\xBE\x88\xE5\xA5\xBD\xEF\xBC\x8C\xE6\x88\x91\xE5"
      "\x80\x91\xE5\x8E\xBB\xE5\x85\xAC\xE5\x9C\x92\xE6\x95\xA3\xE6\xAD\xA5\xEF\xBC\x81",
      "\xE8\xAA\x8C\xE6\x85\xB6\xEF\xBC\x9A\xE5\x8F\xB0\xE7\x81\xA3\xE7\x9A\x84\xE6\x98\xA5\xE5\xA4\xA9",
  };
  // Every call rewrites the same scratch file, "in.txt", and returns iconv's standard output. A
  // nonzero status fails the case and shows iconv's error text.
  auto iconv = [&](const std::string& from, const std::string& to, const std::string& bytes) {
    std::string path = writeScratch("in.txt", bytes);
    ProcessResult r = runProcess({"iconv", "-f", from, "-t", to, path});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  for (const std::string sentence : sentences) {
    std::string big5 = iconv("UTF-8", "BIG5", sentence);
    Strings words;
    textClass::text2words(big5, "chinese", words);
    std::string joined;
    for (const std::string& word : words) {
      std::string utf8 = iconv("BIG5", "UTF-8", word);
      size_t characters = 0;
      // Counts UTF-8 characters by counting every byte that isn't a continuation byte (10xxxxxx).
      // A three-byte character adds 1, so a word cut on a Big5 boundary gives exactly 1.
      for (unsigned char b : utf8) characters += (b & 0xC0) != 0x80;
      EXPECT_EQ(characters, 1u) << utf8;
      joined += utf8;
    }
    EXPECT_EQ(joined, sentence);
  }
}
