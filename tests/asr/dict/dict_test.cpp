/*
 * Tests dictClass, which reads model lists per word (pam) against a loaded model set, reads word
 * pronunciation lists (wpa) from text files, '@'-separated strings and the binary wpab form,
 * merges addenda, sorts entries and searches them. Each test writes its input into a per-test
 * scratch directory through dictTest::write and then runs the reader inside outcomeOf. outcomeOf
 * catches the fatal message and the captured stdout, masking line numbers and the scratch path so
 * that messages compare as fixed text. Expected entries go through expectWpa, or through
 * modelSet::index for pam model indexes. Some tests check against outside tools: iconv, a Python
 * wpab writer, and `sort` under LC_ALL=C.
 */
#include "dict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "dictNetFixtures.h"
#include "fatalMessage.h"
#include "macroSetGenerator.h"
#include "stringUtil.h"
#include "testSupport.h"

using namespace testsupport;
using Strings = std::vector<std::string>;

namespace {

const std::string kNoError;  // what fatalOutcomeOf reports when nothing was thrown

// Source line numbers move with the code, the scratch path with the run: both are masked.
std::string masked(const std::string& text, const std::string& path) {
  // Line numbers are masked before the path is replaced.
  std::string result = withLineNumbersMasked(text);
  // The empty-path check ends the loop at once, because find of an empty string matches at every
  // position and would never return npos. Each match is replaced by "<path>" and the search goes
  // on from the same position.
  for (size_t at = 0; !path.empty() && (at = result.find(path, at)) != std::string::npos;) {
    result.replace(at, path.size(), "<path>");
  }
  return result;
}

struct maskedOutcome {
  std::string error;
  std::string out;
};

// Both the error and the stdout are masked with the same path. With the default empty path only
// the line numbers are masked.
maskedOutcome outcomeOf(const std::function<void()>& action, const std::string& path = "") {
  fatalOutcome outcome = fatalOutcomeOf(action);
  return {masked(outcome.message, path), masked(outcome.out, path)};
}

// A model set loaded from generated mac text, sorted as a run sorts it.
class modelSet {
 public:
  // Builds mac text from the names, with stream width 2 and 3 states for every model, parses it,
  // sorts the whole range of models and then reads the names back. m_names is therefore in the
  // sorted order whose indexes pamRead stores in modelIndex.
  explicit modelSet(const Strings& names) {
    MacroSetDescription d;
    d.names = names;
    d.streamWidth = 2;
    d.stateNums = {3};
    m_set.parseMac(generateMacroSet(d).mac, "set.mac");
    m_set.sortModels(0, m_set.m_modelNum - 1);
    m_set.getModelNames(m_names);
  }
  const macroClass& set() const { return m_set; }
  // The index of exactly this model, -1 for "-".
  int index(const std::string& name) const {
    if (name == "-") return -1;
    auto found = std::find(m_names.begin(), m_names.end(), name);
    // An absent name fails the test but still returns a value, m_names.size().
    EXPECT_NE(found, m_names.end()) << name;
    return static_cast<int>(found - m_names.begin());
  }

 private:
  macroClass m_set;
  Strings m_names;
};

class dictTest : public ::testing::Test {
 protected:
  // Writing the same name again overwrites the file, so loops reuse one file name for each case's
  // content. The full path is returned for passing to the readers.
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = m_dir.file(name);
    writeFile(path, bytes);
    return path;
  }

  // A fresh scratch directory for each test, shared by all its cases.
  ScratchDir m_dir;
};

// tone stays empty for English entries; only Chinese lines fill it.
struct expectedEntry {
  std::string word;
  Strings pa;
  Strings tone;
};

// Sizes are asserted first, so the loop never indexes past either list. Each field check carries
// the entry index.
void expectWpa(const std::vector<wpaEntry>& actual, const std::vector<expectedEntry>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].word, expected[i].word) << i;
    EXPECT_EQ(actual[i].pa, expected[i].pa) << i;
    EXPECT_EQ(actual[i].tone, expected[i].tone) << i;
  }
}

// ---------------------------------------------------------------------------------------------
// pam

struct pamCase {
  const char* name;
  bool withSil;
  std::string text;
  // Model names are turned into indexes through modelSet::index; "-" stands for -1, the entry used
  // when no sil model exists.
  std::vector<std::pair<std::string, Strings>> entries;  // word and model names ("-": none)
  // kNoError when the read completes. Only then are entries compared.
  std::string error;
  // The exact masked stdout: substitution, order and duplicate warnings, or the diagnostics
  // printed before a refusal.
  std::string out;
};

TEST_F(dictTest, PamLinesGiveEntriesWithTheirModels) {
  // The masked suffix that each diagnostic line on stdout ends with.
  const std::string diagnostic = " (line=#, file=lib\\dict)\n";
  // 1500 bytes of word, one blank and 300 three-byte models joined by 299 blanks make a line of
  // 2700 bytes before the LF.
  const std::string longWord(1500, 'x');
  std::string longModels = "a+b";
  for (int i = 1; i < 300; ++i) longModels += " a+b";
  const std::vector<pamCase> cases = {
      {"comment and empty line", true, "% phones\na a+b\n\nb b+sil k+ae\n",
       {{"a", {"a+b"}}, {"b", {"b+sil", "k+ae"}}}, kNoError, ""},
      {"tab after the word", true, "a\ta+b\nb \t b+sil\n", {{"a", {"a+b"}}, {"b", {"b+sil"}}}, kNoError, ""},
      {"byte-order mark", true, "\xEF\xBB\xBF" "a a+b\n", {{"a", {"a+b"}}}, kNoError, ""},
      {"trailing blank, CR LF and a last CR", true, "a a+b \r\nb b+sil\t\r",
       {{"a", {"a+b"}}, {"b", {"b+sil"}}}, kNoError, ""},
      {"unknown model", true, "k k+iy\n", {{"k", {"k+sil"}}}, kNoError,
       "Warning of model substitution: k+iy is replaced by k+sil\n"},
      {"sil with a sil model", true, "sil sil\n", {{"sil", {"sil"}}}, kNoError, ""},
      {"sil without a sil model", false, "sil sil\n", {{"sil", {"-"}}}, kNoError, ""},
      {"long word and model list", true, longWord + " " + longModels + "\n",
       {{longWord, Strings(300, "a+b")}}, kNoError, ""},
      {"word without models", true, "a a+b\nb \t\nc a+b\n", {}, "Wrong format of <path> (line # in lib\\dict)",
       "line=b \t" + diagnostic + "token1.size()=1" + diagnostic},
      {"blanks only", true, "  \n", {}, "Wrong format of <path> (line # in lib\\dict)",
       "line=  " + diagnostic + "token1.size()=0" + diagnostic},
      {"double blank", true, "a a+b  b+sil\n", {},
       "Error in macroClass::findSubstituteModel(): Cannot find '+' sign, modelStr= (line # of lib\\macro) \n", ""},
      // Sorted in memory, so that the lookups find every word; equal words keep their file order.
      {"out of byte order", true, "b b+sil\na a+b\n0 a+b\n",
       {{"0", {"a+b"}}, {"a", {"a+b"}}, {"b", {"b+sil"}}}, kNoError,
       "Warning: <path> is not in byte order: \"a\" after \"b\" (line # in lib\\dict)\n"},
      {"out of byte order, the first pair further on", true, "a a+b\nb b+sil\n0 a+b\n",
       {{"0", {"a+b"}}, {"a", {"a+b"}}, {"b", {"b+sil"}}}, kNoError,
       "Warning: <path> is not in byte order: \"0\" after \"b\" (line # in lib\\dict)\n"},
      // The first line of a word counts, wherever the other one stands.
      {"out of byte order, a word twice", true, "b b+sil\na a+b\nb k+ae\n", {{"a", {"a+b"}}, {"b", {"b+sil"}}},
       kNoError,
       "Warning: <path> is not in byte order: \"a\" after \"b\" (line # in lib\\dict)\n"
       "Warning: <path> holds \"b\" 2 times: the first one counts (line # in lib\\dict)\n"},
  };
  // Both sets hold k+sil, the substitute the "unknown model" case expects. Only the first set
  // holds sil, which decides between the two sil cases.
  const modelSet withSil({"a+b", "b+sil", "k+ae", "k+sil", "sil", "sp"});
  const modelSet withoutSil({"a+b", "b+sil", "k+ae", "k+sil"});
  for (const pamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const modelSet& models = c.withSil ? withSil : withoutSil;
    std::string path = write("dict.pam", c.text);
    dictClass dict;
    // The read runs inside outcomeOf, so a fatal end becomes a string, and the file's path is
    // masked in both streams.
    maskedOutcome outcome = outcomeOf([&] { dict.pamRead(path.c_str(), models.set()); }, path);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.out, c.out);
    // After a fatal end the dictionary's contents are not checked.
    if (c.error != kNoError) continue;
    ASSERT_EQ(dict.m_pronDict.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(dict.m_pronDict[i].word, c.entries[i].first);
      std::vector<int> indexes;
      for (const std::string& model : c.entries[i].second) indexes.push_back(models.index(model));
      EXPECT_EQ(dict.m_pronDict[i].modelIndex, indexes);
      // The lookup must find each word. This holds for the out-of-order files only because the
      // reader sorts them in memory.
      int found = dict.pronDictSearch(c.entries[i].first);
      ASSERT_GE(found, 0) << c.entries[i].first;
      EXPECT_EQ(dict.m_pronDict[static_cast<size_t>(found)].word, c.entries[i].first);
    }
  }
}

TEST_F(dictTest, PamRefusals) {
  // A set of one model gives "Macro is too small" before the file is opened, so the missing file
  // never matters.
  const modelSet one({"a+b"});
  // Two models pass the size test, so the same missing path now fails at the open instead.
  const modelSet two({"a+b", "sil"});
  const std::string missing = m_dir.file("missing.pam");
  dictClass dict;
  // The size test comes first, so a missing file does not matter.
  EXPECT_EQ(outcomeOf([&] { dict.pamRead(missing.c_str(), one.set()); }, missing).error,
            "Error in dictClass::pronDictRead when reading <path>: Macro is too small (line # in of lib\\dict)");
  EXPECT_EQ(outcomeOf([&] { dict.pamRead(missing.c_str(), two.set()); }, missing).error,
            "Unable to open <path> (line # in lib\\dict)");
  // A directory cannot be opened as a pam file either, and it gives the same message as a missing
  // file.
  EXPECT_EQ(outcomeOf([&] { dict.pamRead(m_dir.path().c_str(), two.set()); }, m_dir.path()).error,
            "Unable to open <path> (line # in lib\\dict)");
}

TEST_F(dictTest, PronDictReadAppends) {
  const modelSet models({"a+b", "b+sil"});
  dictClass dict;
  // The second read adds to the entries of the first instead of clearing them, so "b" stands at
  // index 1 after "a".
  dict.pronDictRead(write("one.pam", "a a+b\n").c_str(), models.set());
  dict.pronDictRead(write("two.pam", "b b+sil\n").c_str(), models.set());
  ASSERT_EQ(dict.m_pronDict.size(), 2u);
  EXPECT_EQ(dict.m_pronDict[1].word, "b");
}

// ---------------------------------------------------------------------------------------------
// wpa text

struct wpaCase {
  const char* name;
  // Passed to wpaRead as the language, which decides the line layout: English takes two TAB
  // fields, Chinese five.
  const char* language;
  std::string text;
  std::vector<expectedEntry> entries;
  std::string error;
  std::string out;
};

TEST_F(dictTest, WpaTextLines) {
  const std::string diagnostic = " (line=#, file=lib\\dict)\n";
  const std::string wrongFormat = "Wrong format of <path> (line # in lib\\dict)";
  const std::string zhong = "\xA4\xA4";  // a Big5 character
  const std::string longPa(1500, 'p');
  // Every refused Chinese line below has five TAB fields, as the "token1.size()=5" diagnostic
  // shows. Each is refused for a field's content, not for the count.
  auto chineseRefusal = [&](const char* name, const std::string& line) {
    return wpaCase{name, "chinese", line + "\n", {}, wrongFormat,
                   "line=" + line + diagnostic + "token1.size()=5" + diagnostic};
  };
  const std::vector<wpaCase> cases = {
      {"english", "english", "% words\n\na\tah#ey\nab\tae_b\n", {{"a", {"ah", "ey"}, {}}, {"ab", {"ae_b"}, {}}},
       kNoError, ""},
      {"english, three fields", "english", "a\tah\nb\tb_iy\tx\n", {}, wrongFormat,
       "line=b\tb_iy\tx" + diagnostic + "token1.size()=3" + diagnostic},
      {"english, one field", "english", "a\n", {}, wrongFormat,
       "line=a" + diagnostic + "token1.size()=1" + diagnostic},
      {"CR LF", "english", "a\tah\r\nb\tb_iy#b_ay\r\n", {{"a", {"ah"}, {}}, {"b", {"b_iy", "b_ay"}, {}}},
       kNoError, ""},
      {"1500-byte line", "english", "a\t" + longPa + "\n", {{"a", {longPa}, {}}}, kNoError, ""},
      // Blanks around the word and its pronunciations are not part of them; inside they stay.
      {"blank before the TAB", "english", "read \tr_eh_d\n", {{"read", {"r_eh_d"}, {}}}, kNoError, ""},
      {"blanks around the pronunciations", "english", "read\t r_iy_d # r_eh_d \n",
       {{"read", {"r_iy_d", "r_eh_d"}, {}}}, kNoError, ""},
      {"blank before the word", "english", " a\tah\nb\tb_iy\n", {{"a", {"ah"}, {}}, {"b", {"b_iy"}, {}}}, kNoError,
       ""},
      {"blanks only after the TAB", "english", "a\t  \n", {{"a", {}, {}}}, kNoError, ""},
      {"nothing after the TAB", "english", "a\t\n", {{"a", {}, {}}}, kNoError, ""},
      {"empty pronunciations", "english", "a\t#\nb\t b_iy #\nc\t # k\n",
       {{"a", {"", ""}, {}}, {"b", {"b_iy", ""}, {}}, {"c", {"", "k"}, {}}}, kNoError, ""},
      {"last line without LF, '#' in the word", "english", "a#b\tah\nc\tk", {{"a#b", {"ah"}, {}}, {"c", {"k"}, {}}},
       kNoError, ""},
      {"blank inside a pronunciation", "english", "a\tah ey \n", {{"a", {"ah ey"}, {}}}, kNoError, ""},
      {"byte-order mark", "english", "\xEF\xBB\xBF" "a\tah\nb\tb_iy\n", {{"a", {"ah"}, {}}, {"b", {"b_iy"}, {}}},
       kNoError, ""},
      {"byte-order mark, then a comment", "english", "\xEF\xBB\xBF" "% words\na\tah\n", {{"a", {"ah"}, {}}}, kNoError,
       ""},
      {"byte-order mark inside a line stays", "english", "a\t\xEF\xBB\xBF" "ah\n",
       {{"a", {"\xEF\xBB\xBF" "ah"}, {}}}, kNoError, ""},
      {"chinese rows 3 and 7", "chinese", chineseWpaLine(zhong, {3, 7}, {"1", "4"}) + "\n",
       {{zhong, {"py3", "py7"}, {"1", "4"}}}, kNoError, ""},
      chineseRefusal("chinese row 0", chineseWpaLine(zhong, {3, 0}, {"1", "1"})),
      chineseRefusal("chinese row past the table", chineseWpaLine(zhong, {9}, {"1"})),
      chineseRefusal("chinese row of three columns", chineseWpaLine(zhong, {5}, {"1"})),
      chineseRefusal("chinese row not a number", zhong + "\t2a\tx\t1\tx"),
      chineseRefusal("chinese empty row number", zhong + "\t1,,2\tx\t1,1,1\tx"),
      {"chinese word with blanks", "chinese", " " + chineseWpaLine(zhong + " ", {3}, {"1"}) + "\n",
       {{zhong, {"py3"}, {"1"}}}, kNoError, ""},
      {"chinese, byte-order mark", "chinese", "\xEF\xBB\xBF" + chineseWpaLine(zhong, {3}, {"1"}) + "\n",
       {{zhong, {"py3"}, {"1"}}}, kNoError, ""},
      {"chinese, four fields", "chinese", zhong + "\t1\tx\t1\n", {}, wrongFormat,
       "line=" + zhong + "\t1\tx\t1" + diagnostic + "token1.size()=4" + diagnostic},
      {"taiwanese", "taiwanese", "a\tah\n", {}, kNoError, ""},
  };
  // Rows numbered from 1 hold "c", "kdx", "mpa" and "py" followed by the row number. The last
  // column is the pronunciation a Chinese line's row number selects: row 3 gives "py3", as the
  // "chinese rows 3 and 7" case expects.
  std::vector<std::vector<std::string>> table;
  for (int row = 1; row <= 8; ++row) {
    std::string r = std::to_string(row);
    table.push_back({"c" + r, "kdx" + r, "mpa" + r, "py" + r});
  }
  // Row 5 now has only three columns, which makes the "three columns" case a refusal.
  table[4].pop_back();  // row 5 has three columns
  const std::string tablePath = write("pinyin.txt", pinyinTableText(table));
  for (const wpaCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = write("words.wpa", c.text);
    dictClass dict;
    // The table is read fresh for each case. The assert shows that the short row still counts
    // among the 8 rows.
    dict.pinyinTableRead(tablePath.c_str());
    ASSERT_EQ(dict.m_pinyinTable.size(), 8u);
    maskedOutcome outcome = outcomeOf([&] { dict.wpaRead(path.c_str(), c.language); }, path);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.out, c.out);
    // Entries are compared only when the read completed.
    if (c.error == kNoError) expectWpa(dict.m_wpa, c.entries);
  }
}

TEST_F(dictTest, WpaStringForm) {
  dictClass dict;
  // '@' separates entries and a blank separates word from pronunciations, with '#' between
  // pronunciations. An entry starting with '%' and the empty entry between "@@" are skipped,
  // leaving cat and dog. The string form announces itself on stdout first.
  maskedOutcome english = outcomeOf([&] { dict.wpaRead("%skipped@cat k_ae_t@@dog d_ao_g#d_aa_g", "english"); });
  EXPECT_EQ(english.error, kNoError);
  EXPECT_EQ(english.out, "Read WPA from the given string (line # in lib\\dict)...\n");
  expectWpa(dict.m_wpa, {{"cat", {"k_ae_t"}, {}}, {"dog", {"d_ao_g", "d_aa_g"}, {}}});

  dictClass chinese;
  // The string form is refused for Chinese.
  EXPECT_EQ(outcomeOf([&] { chinese.wpaRead("cat k_ae_t@dog d_ao_g", "chinese"); }).error,
            "Unsupported language chinese (line # in lib\\dict)");

  dictClass empty;
  // An empty string still prints the announcement but gives no entries.
  maskedOutcome none = outcomeOf([&] { empty.wpaRead("", "english"); });
  EXPECT_EQ(none.error, kNoError);
  EXPECT_EQ(none.out, "Read WPA from the given string (line # in lib\\dict)...\n");
  EXPECT_TRUE(empty.m_wpa.empty());

  dictClass wrong;
  // "dog d_ao_g x" splits on blanks into three fields, and the message names the entry as written.
  maskedOutcome threeFields = outcomeOf([&] { wrong.wpaRead("cat k_ae_t@dog d_ao_g x", "english"); });
  EXPECT_EQ(threeFields.error, "Wrong format of dog d_ao_g x (line # in lib\\dict)");
  EXPECT_EQ(threeFields.out,
            "Read WPA from the given string (line # in lib\\dict)...\n"
            "line=dog d_ao_g x (line=#, file=lib\\dict)\ntoken1.size()=3 (line=#, file=lib\\dict)\n");
}

// Blanks around an entry, its word and its pronunciations are not part of them; an entry
// without a blank after its word, or with one inside a pronunciation, is refused as written.
TEST_F(dictTest, WpaStringFormBlanks) {
  struct Case {
    const char* text;
    std::vector<expectedEntry> entries;
    // Empty means the text is accepted and `entries` is expected.
    std::string refused = "";  // the entry named by the refusal
    size_t fields = 0;         // and its blank-separated field count
  };
  const std::vector<Case> cases = {
      {"read  r_eh_d", {{"read", {"r_eh_d"}, {}}}},
      {" read r_eh_d @ one w_ah_n ", {{"read", {"r_eh_d"}, {}}, {"one", {"w_ah_n"}, {}}}},
      {"read\t r_iy_d # r_eh_d\t", {{"read", {"r_iy_d", "r_eh_d"}, {}}}},
      {"cat k_ae_t@ @dog d_ao_g@ % skipped", {{"cat", {"k_ae_t"}, {}}, {"dog", {"d_ao_g"}, {}}}},
      {"read r_iy d", {}, "read r_iy d", 3},
      {"read #r_iy d", {}, "read #r_iy d", 3},
      {" read ", {}, " read ", 3},
      {"cat k_ae_t@read", {}, "read", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dictClass dict;
    // wpaStringRead is called directly, which prints no announcement, unlike wpaRead given a
    // string. That is why accepted cases expect empty stdout.
    maskedOutcome outcome = outcomeOf([&] { dict.wpaStringRead(c.text, "english", dict.m_wpa); });
    if (c.refused.empty()) {
      EXPECT_EQ(outcome.error, kNoError);
      EXPECT_EQ(outcome.out, "");
      expectWpa(dict.m_wpa, c.entries);
      continue;
    }
    EXPECT_EQ(outcome.error, "Wrong format of " + c.refused + " (line # in lib\\dict)");
    EXPECT_EQ(outcome.out, "line=" + c.refused + " (line=#, file=lib\\dict)\ntoken1.size()=" + std::to_string(c.fields) +
                               " (line=#, file=lib\\dict)\n");
  }
}

TEST_F(dictTest, WpaExtensions) {
  const std::vector<wpaEntry> entries = {{"a", {"ah"}, {}}, {"b", {"b_iy"}, {}}};
  dictClass dict;
  std::string txt = write("words.txt", wpaText(entries));
  // Only wpa and wpab extensions are accepted by wpaRead. The text content of words.txt does not
  // matter.
  EXPECT_EQ(outcomeOf([&] { dict.wpaRead(txt.c_str(), "english"); }, txt).error,
            "Error in reading \"<path>\": The only allowed extension are \"wpa\" and \"wpab\" (line # of lib\\dict) \n");
  // The extension test ignores case: both names are read as binary.
  for (const char* name : {"words.wpab", "words.WPAB"}) {
    dictClass binary;
    binary.wpaRead(write(name, wpabBytes(entries)).c_str(), "english");
    expectWpa(binary.m_wpa, {{"a", {"ah"}, {}}, {"b", {"b_iy"}, {}}});
  }
  dictClass upper;
  upper.wpaRead(write("words.WPA", wpaText(entries)).c_str(), "english");
  EXPECT_EQ(upper.m_wpa.size(), 2u);
  dictClass missing;
  // Only the directory is masked, so the message keeps "/none.wpab".
  EXPECT_EQ(outcomeOf([&] { missing.wpabRead(m_dir.file("none.wpab").c_str()); }, m_dir.path()).error,
            "Cannot open file <path>/none.wpab (line # of lib\\utility)");
}

TEST_F(dictTest, AddendaAndEmptyPaths) {
  dictClass dict;
  // An empty path reads nothing and leaves the addenda empty.
  dict.wpaAddendaRead("", "english");
  EXPECT_TRUE(dict.m_wpaAddenda.empty());
  // The addenda reader takes a .txt name that wpaRead refuses.
  dict.wpaAddendaRead(write("more.txt", "x\tk_s\n").c_str(), "english");  // no extension test
  expectWpa(dict.m_wpaAddenda, {{"x", {"k_s"}, {}}});
  std::vector<wpaEntry> out = {{"old", {}, {}}};
  // An empty path clears the output list, which held "old" before.
  dict.wpaTextRead("", "english", out);
  EXPECT_TRUE(out.empty());
}

// ---------------------------------------------------------------------------------------------
// wpab

// A list in the English wpa layout, UTF-8 turned into Big5 by iconv: ASCII words, and Big5
// words whose second bytes include '@' (0x40) and '\\' (0x5C).
std::string big5List(const ScratchDir& dir) {
  const std::string utf8 =
      "cat\tk_ae_t\n"
      "read\tr_eh_d#r_iy_d\n"
      "\xE4\xB8\xAD\xE6\x96\x87\tzhong#wen\n"  // zhong wen
      "\xE4\xB8\x80\tyi\n"                      // yi, Big5 A4 40
      "\xE8\xA8\xB1\txu\n"                      // xu, Big5 B3 5C
      "\xE5\x8A\x9F\t\n";                       // gong, no pronunciation
  std::string source = dir.file("utf8.txt");
  writeFile(source, utf8);
  // The converted bytes are iconv's stdout. A failed run only records a failure, and the caller's
  // byte checks then stop the test.
  ProcessResult converted = runProcess({"iconv", "-f", "UTF-8", "-t", "BIG5", source});
  EXPECT_EQ(converted.status, 0) << converted.err;
  return converted.out;
}

// A parse independent of dictClass: lines split on LF, fields on TAB and pronunciations on '#'.
// Tones are left empty, since the list has none.
std::vector<wpaEntry> parsedList(const std::string& list) {
  std::vector<wpaEntry> entries;
  std::vector<std::string> lines;
  strSplit(list, '\n', lines, 0);
  for (const std::string& line : lines) {
    // Skips empty lines, such as the one after the final LF.
    if (line.empty()) continue;
    std::vector<std::string> fields;
    strSplit(line, '\t', fields, 0);
    wpaEntry entry;
    entry.word = fields[0];
    Strings pronunciations;
    if (fields.size() > 1) strSplit(fields[1], '#', pronunciations, 0);
    entry.pa = pronunciations;
    entries.push_back(entry);
  }
  return entries;
}

TEST_F(dictTest, WpabMatchesAnIndependentWriter) {
  // The test is skipped when iconv or python3 is absent.
  REQUIRE_TOOL("iconv");
  REQUIRE_TOOL(python3Path());
  std::string list = big5List(m_dir);
  ASSERT_NE(list.find("\xA4\x40\tyi\n"), std::string::npos) << "iconv gave other Big5 bytes";
  ASSERT_NE(list.find("\xB3\x5C\txu\n"), std::string::npos);
  std::string listPath = write("big5.txt", list);
  std::string wpabPath = m_dir.file("big5.wpab");
  // The independent Python writer turns the list into wpab bytes.
  ProcessResult written = runProcess({python3Path(), projectRoot() + "/tests/support/wpab_write.py", listPath, wpabPath});
  ASSERT_EQ(written.status, 0) << written.err;

  std::vector<wpaEntry> expected = parsedList(list);
  ASSERT_EQ(expected.size(), 6u);
  // The writer's file must equal the test support's wpabBytes byte for byte, so both writers agree
  // before the reader is checked.
  EXPECT_EQ(readFile(wpabPath), wpabBytes(expected));
  dictClass dict;
  dict.wpabRead(wpabPath.c_str());
  ASSERT_EQ(dict.m_wpa.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(dict.m_wpa[i].word, expected[i].word) << i;
    EXPECT_EQ(dict.m_wpa[i].pa, expected[i].pa) << i;
    // The binary form carries no tones.
    EXPECT_TRUE(dict.m_wpa[i].tone.empty());
  }

  // Every proper prefix is refused.
  std::string bytes = readFile(wpabPath);
  // Runs from size 0 up to one byte short of the whole file: each cut must end with an error and
  // never be read as complete.
  for (size_t size = 0; size < bytes.size(); ++size) {
    dictClass cut;
    EXPECT_NE(outcomeOf([&] { cut.wpabParse(std::string_view(bytes).substr(0, size), "cut.wpab"); }).error,
              kNoError)
        << size;
  }
}

void patchInt32(std::string& bytes, size_t offset, int32_t value) {
  // Little-endian, low byte first: -1 becomes FF FF FF FF and 3 becomes 03 00 00 00.
  for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xFF);
}

TEST_F(dictTest, WpabCountsAndLengths) {
  // count 2 @0; "ab" length @4; pronunciation count @10; "a" length @14; "cd" length @19.
  const std::string good = wpabBytes({{"ab", {"a"}, {}}, {"cd", {}, {}}});
  struct patched {
    const char* name;
    size_t offset;
    int32_t value;
    std::string error;
    std::vector<std::string> words;  // the entries read when there is no error
  };
  // The "bytes left" figures follow from the layout. After the length read at 19 the reader stands
  // at 23, leaving 29 - 23 = 6 bytes. After the length at 14 it stands at 18, leaving 11.
  const std::vector<patched> cases = {
      {"negative count", 0, -1, "Error in reading \"bad.wpab\": negative entry count -1 (line # in lib\\dict)", {}},
      {"count beyond the entries", 0, 3,
       "Error in reading \"bad.wpab\": the file ends inside entry 2 (line # in lib\\dict)", {}},
      {"huge count", 0, 0x7FFFFFFF,
       "Error in reading \"bad.wpab\": the file ends inside entry 2 (line # in lib\\dict)", {}},
      {"count below the entries: the rest is ignored", 0, 1, kNoError, {"ab"}},
      {"count 0: every entry ignored", 0, 0, kNoError, {}},
      {"negative word length", 4, -2,
       "Error in reading \"bad.wpab\": negative length -2 at entry 0 (line # in lib\\dict)", {}},
      {"word beyond the file", 19, 100,
       "Error in reading \"bad.wpab\": length 100 at entry 1 exceeds the 6 bytes left (line # in lib\\dict)", {}},
      {"negative pronunciation count", 10, -1,
       "Error in reading \"bad.wpab\": negative pronunciation count -1 at entry 0 (line # in lib\\dict)", {}},
      {"pronunciation beyond the file", 14, 0x7FFFFFFF,
       "Error in reading \"bad.wpab\": length 2147483647 at entry 0 exceeds the 11 bytes left (line # in lib\\dict)",
       {}},
  };
  auto wordsOf = [](const dictClass& dict) {
    std::vector<std::string> words;
    for (const wpaEntry& entry : dict.m_wpa) words.push_back(entry.word);
    return words;
  };
  for (const patched& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    patchInt32(bytes, c.offset, c.value);
    dictClass dict;
    EXPECT_EQ(outcomeOf([&] { dict.wpabParse(bytes, "bad.wpab"); }).error, c.error);
    // An empty expected error is kNoError. The words are checked only then.
    if (c.error.empty()) {
      EXPECT_EQ(wordsOf(dict), c.words);
    }
  }
  dictClass trailing;
  // Bytes after the last counted entry are ignored, as with the smaller count.
  EXPECT_EQ(outcomeOf([&] { trailing.wpabParse(good + "xyz", "bad.wpab"); }).error, kNoError);
  EXPECT_EQ(wordsOf(trailing), (std::vector<std::string>{"ab", "cd"}));
  dictClass empty;
  // An empty input fails on the first four-byte count.
  EXPECT_EQ(outcomeOf([&] { empty.wpabParse("", "bad.wpab"); }).error,
            "Error in reading \"bad.wpab\": the file is too short for the entry count (line # in lib\\dict)");
}

// ---------------------------------------------------------------------------------------------
// merge and sort

TEST_F(dictTest, MergeAppendsOnceThenReplaces) {
  dictClass dict;
  dict.m_wpa = {{"b", {"b_iy"}, {}}, {"c", {"s_iy"}, {}}};
  // "c" replaces an existing entry. The first "a" is appended, and the second "a" then replaces
  // that appended entry. Each replacement prints the old and the new entry.
  dict.m_wpaAddenda = {{"c", {"k_ah"}, {}}, {"a", {"ey"}, {}}, {"a", {"ah", "ey"}, {}}};
  maskedOutcome outcome = outcomeOf([&] {
    dict.wpaMerge();
    dict.wpaSort();
  });
  EXPECT_EQ(outcome.out,
            "\tOld entry: word=c, pa=s_iy\n\tNew entry: word=c, pa=k_ah\n"
            "\tOld entry: word=a, pa=ey\n\tNew entry: word=a, pa=ah#ey\n");
  expectWpa(dict.m_wpa, {{"a", {"ah", "ey"}, {}}, {"b", {"b_iy"}, {}}, {"c", {"k_ah"}, {}}});
  // The merge leaves the addenda empty.
  EXPECT_TRUE(dict.m_wpaAddenda.empty());
}

TEST_F(dictTest, MergeOfManyAddendaMatchesByteSort) {
  REQUIRE_TOOL("sort");
  // Fixed seeds (7 for the list, 3 for the shuffle) make the cases the same on every run.
  std::vector<wpaEntry> pool = generateEnglishWpa(6000, 7);
  std::mt19937 random(3);
  std::shuffle(pool.begin(), pool.end(), random);
  dictClass dict;
  // The first 3000 shuffled entries are the existing list, and the other 3000 supply new words.
  dict.m_wpa.assign(pool.begin(), pool.begin() + 3000);
  dict.wpaSort();
  std::map<std::string, Strings> expected;
  for (const wpaEntry& e : dict.m_wpa) expected[e.word] = e.pa.strings();
  // Half old words, half new ones, a quarter of them given again with other pronunciations.
  for (int i = 0; i < 4000; ++i) {
    // Even i takes an existing word (index below 3000) and odd i a new one (3000 to 5999). Because
    // every pronunciation "p<i>" is unique, the map keeps the last one given: a word picked at i=4
    // and again at i=10 must end with "p10".
    wpaEntry addendum = pool[static_cast<size_t>(i % 2 == 0 ? random() % 3000 : 3000 + random() % 3000)];
    addendum.pa = {"p" + std::to_string(i)};
    expected[addendum.word] = addendum.pa.strings();
    dict.m_wpaAddenda.push_back(addendum);
  }
  std::string words;
  for (const wpaEntry& e : dict.m_wpa) words += e.word + "\n";
  for (const wpaEntry& e : dict.m_wpaAddenda) words += e.word + "\n";
  std::string wordsPath = write("words.txt", words);

  // Silences the old/new lines that thousands of replacements print.
  StdoutCapture quiet;
  dict.wpaMerge();
  dict.wpaSort();
  quiet.finish();

  // sort -u in the C locale gives the distinct words in byte order, the reference for the merged
  // list.
  ProcessResult sorted = runProcess({"env", "LC_ALL=C", "sort", "-u", wordsPath});
  ASSERT_EQ(sorted.status, 0) << sorted.err;
  std::string merged;
  for (size_t i = 0; i < dict.m_wpa.size(); ++i) {
    if (i > 0) {
      // Strictly increasing: after the merge each word stands once, in byte order.
      EXPECT_LT(dict.m_wpa[i - 1].word, dict.m_wpa[i].word);
    }
    EXPECT_EQ(dict.m_wpa[i].pa, expected[dict.m_wpa[i].word]) << dict.m_wpa[i].word;
    merged += dict.m_wpa[i].word + "\n";
  }
  EXPECT_EQ(dict.m_wpa.size(), expected.size());
  EXPECT_EQ(merged, sorted.out);
}

// ---------------------------------------------------------------------------------------------
// searches

TEST_F(dictTest, SearchesCompareUnsignedBytes) {
  // An empty dictionary returns -1 for any word, the empty word included.
  dictClass empty;
  EXPECT_EQ(empty.pronDictSearch("a"), -1);
  EXPECT_EQ(empty.wpaSearch(""), -1);

  const std::string big5 = "\xA4\xA4";
  dictClass dict;
  for (const std::string& word : Strings{"b", big5, "a", "ab", "Ab", "\xA4\x40"}) dict.m_wpa.push_back({word, {}, {}});
  dict.wpaSort();
  Strings order;
  for (const wpaEntry& e : dict.m_wpa) order.push_back(e.word);
  // Bytes compare as unsigned: capitals come before lower case, a prefix before its extensions,
  // and bytes above 0x7f after all ASCII.
  EXPECT_EQ(order, (Strings{"Ab", "a", "ab", "b", "\xA4\x40", big5}));
  // m_pronDict gets the same sorted words, so both searches are checked against one order.
  for (const std::string& word : order) dict.m_pronDict.push_back({word, {0}});
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(dict.wpaSearch(order[i]), static_cast<int>(i)) << i;
    EXPECT_EQ(dict.pronDictSearch(order[i]), static_cast<int>(i)) << i;
  }
  // Absent words include prefixes and neighbours of present ones; each must give -1.
  for (const std::string& absent : Strings{"", "A", "aa", "c", "\xA4", "\xFF"}) {
    EXPECT_EQ(dict.wpaSearch(absent), -1) << absent;
    EXPECT_EQ(dict.pronDictSearch(absent), -1) << absent;
  }
}

TEST_F(dictTest, EveryWordOfASortedListIsFound) {
  dictClass dict;
  // The test relies on the generated list already being in byte order with each word once.
  // Otherwise wpaSearch could not return i for entry i.
  dict.m_wpa = generateEnglishWpa(5000, 11);
  for (size_t i = 0; i < dict.m_wpa.size(); ++i) {
    ASSERT_EQ(dict.wpaSearch(dict.m_wpa[i].word), static_cast<int>(i)) << dict.m_wpa[i].word;
  }
  EXPECT_EQ(dict.wpaSearch("zzzzzzzzzzzzzzzz"), -1);
}

// A list out of byte order warns once and is sorted in memory: every word is found, and the entries
// stand as those of the same list sorted by `sort` (stable, in byte order), equal words in file order.
TEST_F(dictTest, OutOfOrderWpaIsSortedAndWarnsOnce) {
  REQUIRE_TOOL("sort");
  enum class form { file, string, binary };
  // Beyond the few entries that any sort keeps in order: five words, each twelve times, backwards.
  std::string manyEqual;
  // i runs from 59 down to 0 with word 'a' + i % 5, so each of five letters appears twelve times.
  // The first line is i=59, "e", and the next is i=58, "d", which makes "d" after "e" the first
  // pair out of order.
  for (int i = 59; i >= 0; --i) {
    manyEqual += std::string(1, static_cast<char>('a' + i % 5)) + "\tp" + std::to_string(i) + "\n";
  }
  const std::string twice = "\" 2 times: the pronunciations of all of them count (line # in lib\\dict)\n";
  std::string twelveTimes;
  for (const char* word : {"a", "b", "c", "d", "e"}) {
    twelveTimes += "Warning: <path> holds \"" + std::string(word) +
                   "\" 12 times: the pronunciations of all of them count (line # in lib\\dict)\n";
  }
  struct Case {
    const char* name;
    form how;
    std::string lines;  // word TAB pronunciations, one a line
    std::string firstPair;
    // Empty when each word appears once.
    std::string repeated = "";  // the warnings of words given more than once
  } cases[] = {
      {"two read eight", form::file, "two\tt_uw\nread\tr_iy_d#r_eh_d\neight\tey_t\n", "\"read\" after \"two\""},
      {"two read eight, the wpa string", form::string, "two\tt_uw\nread\tr_iy_d#r_eh_d\neight\tey_t\n",
       "\"read\" after \"two\""},
      {"two read eight, wpab", form::binary, "two\tt_uw\nread\tr_iy_d#r_eh_d\neight\tey_t\n",
       "\"read\" after \"two\""},
      // The first pair out of order further on: a sort from there would leave "read" behind "two".
      {"read two eight", form::file, "read\tr_iy_d#r_eh_d\ntwo\tt_uw\neight\tey_t\n", "\"eight\" after \"two\""},
      {"read two eight, the wpa string", form::string, "read\tr_iy_d#r_eh_d\ntwo\tt_uw\neight\tey_t\n",
       "\"eight\" after \"two\""},
      {"read two eight, wpab", form::binary, "read\tr_iy_d#r_eh_d\ntwo\tt_uw\neight\tey_t\n",
       "\"eight\" after \"two\""},
      {"in order but the last", form::file, "b\tb_iy\nc\ts_iy\nd\td_iy\ne\tiy\nf\tf\na\tey\n", "\"a\" after \"f\""},
      // Punctuation ignored at first, as a locale's collation sorts.
      {"locale collation", form::file, "a\tah\nab\tae_b\na-b\tey_b_iy\nabc\tae_b_k\nab-c\tae_b_s_iy\na's\tey_z\n",
       "\"a-b\" after \"ab\""},
      {"a word twice", form::file, "two\tt_uw\nread\tr_iy_d\ntwo\tt_ow\neight\tey_t\n", "\"read\" after \"two\"",
       "Warning: <path> holds \"two" + twice},
      {"capitals", form::file, "b\tb_iy\na\tey\nA\tey\n", "\"a\" after \"b\""},
      {"many equal words", form::file, manyEqual, "\"d\" after \"e\"", twelveTimes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listPath = write("list.wpa", c.lines);
    // A stable sort on the first TAB field in the C locale gives byte order with equal words in
    // file order. Reading that sorted file is the reference the unsorted read must match.
    ProcessResult sorted = runProcess({"env", "LC_ALL=C", "sort", "-s", "-t", "\t", "-k1,1", listPath});
    ASSERT_EQ(sorted.status, 0) << sorted.err;
    dictClass inOrder;
    const std::string sortedPath = write("sorted.wpa", sorted.out);
    maskedOutcome quiet = outcomeOf([&] { inOrder.wpaRead(sortedPath.c_str(), "english"); }, sortedPath);
    // The sorted list prints only the duplicate warnings, never an order warning.
    ASSERT_EQ(quiet.out, c.repeated);

    std::string source = listPath;
    std::string announced;
    if (c.how == form::string) {
      // The string form drops the last LF, turns LFs into '@' and TABs into blanks, and adds the
      // announcement line.
      source = c.lines.substr(0, c.lines.size() - 1);
      std::replace(source.begin(), source.end(), '\n', '@');
      std::replace(source.begin(), source.end(), '\t', ' ');
      announced = "Read WPA from the given string (line # in lib\\dict)...\n";
    } else if (c.how == form::binary) {
      std::vector<wpaEntry> inFileOrder;
      // Parsing the text in file order and writing it as wpab keeps the binary file unsorted too.
      dictClass().wpaTextParse(c.lines, "list.wpa", "english", inFileOrder);
      source = write("list.wpab", wpabBytes(inFileOrder));
    }
    dictClass dict;
    maskedOutcome outcome = outcomeOf([&] { dict.wpaRead(source.c_str(), "english"); }, source);
    EXPECT_EQ(outcome.error, kNoError);
    // One order warning naming the first pair out of order, then the duplicate warnings.
    EXPECT_EQ(outcome.out, announced + "Warning: <path> is not in byte order: " + c.firstPair +
                               " (line # in lib\\dict)\n" + c.repeated);
    ASSERT_EQ(dict.m_wpa.size(), inOrder.m_wpa.size());
    for (size_t i = 0; i < dict.m_wpa.size(); ++i) {
      EXPECT_EQ(dict.m_wpa[i].word, inOrder.m_wpa[i].word) << i;
      EXPECT_EQ(dict.m_wpa[i].pa, inOrder.m_wpa[i].pa) << i;
      int found = dict.wpaSearch(dict.m_wpa[i].word);
      ASSERT_GE(found, 0) << dict.m_wpa[i].word;
      // The search must land on the same index as in the sorted reference, so equal words resolve
      // alike.
      EXPECT_EQ(found, inOrder.wpaSearch(dict.m_wpa[i].word));
    }
  }
}

// A word on several lines reads the same whatever else the file holds: the words put in front
// move the middle of a binary search, so a lookup that took whichever line it met would show.
// English wpa entries take the pronunciations of all the word's lines in file order, each once
// (HTK dictionaries give alternatives lines of their own); other dictionaries its first line.
TEST_F(dictTest, AWordOnSeveralLinesReadsTheSameWhateverStandsBeforeIt) {
  enum class form { wpaFile, wpaString, wpab, pam, chineseWpa };
  // Word and pronunciations per line; a pam line takes them as model names, a Chinese line as
  // syllables of the pinyin table.
  const std::vector<wpaEntry> lines = {
      {"eight", {"ey_t"}, {"1"}},          {"read", {"r_iy_d"}, {"2"}}, {"read", {"r_eh_d", "r_iy_d"}, {"3", "4"}},
      {"read", {"r_ey_d", "r_eh_d"}, {"5", "6"}}, {"two", {"t_uw"}, {"7"}}, {"two", {"t_ow"}, {"8"}},
  };
  const std::string allCount = " times: the pronunciations of all of them count (line # in lib\\dict)\n";
  const std::string firstCounts = " times: the first one counts (line # in lib\\dict)\n";
  const std::string fromString = "Read WPA from the given string (line # in lib\\dict)...\n";
  struct Case {
    const char* name;
    form how;
    std::string out;
    std::vector<expectedEntry> expected;
  } cases[] = {
      {"english wpa file", form::wpaFile,
       "Warning: <path> holds \"read\" 3" + allCount + "Warning: <path> holds \"two\" 2" + allCount,
       {{"read", {"r_iy_d", "r_eh_d", "r_ey_d"}, {}}, {"two", {"t_uw", "t_ow"}, {}}}},
      {"wpa string", form::wpaString,
       fromString + "Warning: <path> holds \"read\" 3" + allCount + "Warning: <path> holds \"two\" 2" + allCount,
       {{"read", {"r_iy_d", "r_eh_d", "r_ey_d"}, {}}, {"two", {"t_uw", "t_ow"}, {}}}},
      {"english wpab", form::wpab,
       "Warning: <path> holds \"read\" 3" + allCount + "Warning: <path> holds \"two\" 2" + allCount,
       {{"read", {"r_iy_d", "r_eh_d", "r_ey_d"}, {}}, {"two", {"t_uw", "t_ow"}, {}}}},
      {"pam", form::pam, "Warning: <path> holds \"read\" 3" + firstCounts + "Warning: <path> holds \"two\" 2" + firstCounts,
       {{"read", {"r_iy_d"}, {}}, {"two", {"t_uw"}, {}}}},
      {"chinese wpa", form::chineseWpa,
       "Warning: <path> holds \"read\" 3" + firstCounts + "Warning: <path> holds \"two\" 2" + firstCounts,
       {{"read", {"r_iy_d"}, {"2"}}, {"two", {"t_uw"}, {"7"}}}},
  };
  // The same names serve as models for pam lines and as table syllables for Chinese lines.
  Strings syllables = {"p", "ey_t", "r_iy_d", "r_eh_d", "r_ey_d", "t_uw", "t_ow"};
  const modelSet models(syllables);
  std::vector<std::vector<std::string>> table;
  for (const std::string& syllable : syllables) table.push_back({"0", "kdx", "mpa", syllable});
  const std::string tablePath = write("pinyin.txt", pinyinTableText(table));
  // Table rows count from 1: "p" is row 1 and "ey_t" row 2.
  auto rowOf = [&](std::string_view syllable) {
    return static_cast<int>(std::find(syllables.begin(), syllables.end(), syllable) - syllables.begin()) + 1;
  };
  for (const Case& c : cases) {
    // Filler words "aaa", "aab" and so on sort before "eight", so the file stays in byte order and
    // only the duplicate warnings appear. With 0 to 9 fillers the repeated words fall at different
    // midpoints of a binary search.
    for (int front = 0; front <= 9; ++front) {
      SCOPED_TRACE(std::string(c.name) + ", words in front: " + std::to_string(front));
      std::vector<wpaEntry> file;
      for (int k = 0; k < front; ++k) file.push_back({"aa" + std::string(1, static_cast<char>('a' + k)), {"p"}, {"0"}});
      file.insert(file.end(), lines.begin(), lines.end());
      std::string source;
      const char* language = "english";
      dictClass dict;
      dict.pinyinTableRead(tablePath.c_str());
      if (c.how == form::wpaFile) {
        source = write("words.wpa", wpaText(file));
      } else if (c.how == form::wpaString) {
        for (const wpaEntry& entry : file) {
          std::string pa;
          strVecJoin(entry.pa.strings(), "#", pa);
          // Entries are joined with '@', and each word is separated from its '#'-joined
          // pronunciations by a blank.
          source += (source.empty() ? "" : "@") + entry.word + " " + pa;
        }
      } else if (c.how == form::wpab) {
        source = write("words.wpab", wpabBytes(file));
      } else if (c.how == form::pam) {
        std::vector<pamLine> pam;
        for (const wpaEntry& entry : file) pam.push_back({entry.word, entry.pa.strings()});
        source = write("words.pam", pamText(pam));
      } else {
        std::string text;
        for (const wpaEntry& entry : file) {
          std::vector<int> rows;
          for (std::string_view pa : entry.pa) rows.push_back(rowOf(pa));
          text += chineseWpaLine(entry.word, rows, entry.tone.strings()) + "\n";
        }
        source = write("words.wpa", text);
        language = "chinese";
      }
      maskedOutcome outcome = outcomeOf(
          [&] {
            if (c.how == form::pam) {
              dict.pamRead(source.c_str(), models.set());
            } else {
              dict.wpaRead(source.c_str(), language);
            }
          },
          source);
      EXPECT_EQ(outcome.error, kNoError);
      EXPECT_EQ(outcome.out, c.out);
      // Every word once, so that any lookup finds the one entry.
      const size_t words = static_cast<size_t>(front) + 3;
      // pam fills m_pronDict, while the wpa forms fill m_wpa.
      EXPECT_EQ(c.how == form::pam ? dict.m_pronDict.size() : dict.m_wpa.size(), words);
      // For English, read's lines give r_iy_d, then r_eh_d (the second r_iy_d dropped), then
      // r_ey_d (the second r_eh_d dropped). pam and Chinese keep only the first line, whose tone
      // is "2".
      for (const expectedEntry& e : c.expected) {
        if (c.how == form::pam) {
          int found = dict.pronDictSearch(e.word);
          ASSERT_GE(found, 0) << e.word;
          std::vector<int> indexes;
          for (const std::string& model : e.pa) indexes.push_back(models.index(model));
          EXPECT_EQ(dict.m_pronDict[static_cast<size_t>(found)].modelIndex, indexes) << e.word;
          continue;
        }
        int found = dict.wpaSearch(e.word);
        ASSERT_GE(found, 0) << e.word;
        EXPECT_EQ(dict.m_wpa[static_cast<size_t>(found)].pa, e.pa) << e.word;
        EXPECT_EQ(dict.m_wpa[static_cast<size_t>(found)].tone, e.tone) << e.word;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// the real English dictionary

TEST_F(dictTest, RealEnglishWpa) {
  std::string dir = englishDataDir();
  // The test is skipped when the English data directory is absent.
  if (dir.empty()) GTEST_SKIP() << "../shared/data/english is absent";
  std::string path = dir + "/english.wpa";
  dictClass dict;
  maskedOutcome outcome = outcomeOf([&] { dict.wpaRead(path.c_str(), "english"); });
  EXPECT_EQ(outcome.error, kNoError);
  EXPECT_EQ(outcome.out, "");  // no order warning
  ASSERT_EQ(dict.m_wpa.size(), 125945u);
  for (const wpaEntry& e : dict.m_wpa) {
    // CR LF line ends must leave no CR in any word or pronunciation.
    ASSERT_EQ(e.word.find('\r'), std::string::npos) << e.word;
    for (std::string_view pa : e.pa) ASSERT_EQ(pa.find('\r'), std::string_view::npos) << e.word;
  }
  int cat = dict.wpaSearch("cat");
  ASSERT_GE(cat, 0);
  EXPECT_EQ(dict.m_wpa[static_cast<size_t>(cat)].pa, Strings{"k_ae_t"});
  // The first and last lines, and lines of several pronunciations.
  const struct {
    const char* word;
    Strings pa;
  } lines[] = {{"'bout", {"b_aw_t"}},
               {"a", {"ah", "ey"}},
               {"zyuganov's", {"z_y_uw_g_aa_n_aa_v_z", "z_uw_g_aa_n_aa_v_z"}},
               {"zywicki", {"z_ih_w_ih_k_iy"}}};
  for (const auto& line : lines) {
    int found = dict.wpaSearch(line.word);
    ASSERT_GE(found, 0) << line.word;
    EXPECT_EQ(dict.m_wpa[static_cast<size_t>(found)].pa, line.pa) << line.word;
    EXPECT_TRUE(dict.m_wpa[static_cast<size_t>(found)].tone.empty()) << line.word;
  }
  EXPECT_EQ(dict.m_wpa.front().word, "'bout");
  EXPECT_EQ(dict.m_wpa.back().word, "zywicki");
  int read = dict.wpaSearch("read");
  ASSERT_GE(read, 0);
  Strings readPa = dict.m_wpa[static_cast<size_t>(read)].pa.strings();
  // Sorting makes the comparison independent of the order in which read's pronunciations were
  // stored.
  std::sort(readPa.begin(), readPa.end());
  EXPECT_EQ(readPa, (Strings{"r_eh_d", "r_iy_d"}));

  // A pam of a few of its pronunciations with right-context model names loads cleanly.
  macroClass models;
  models.loadMacro((dir + "/english-biphones.mac").c_str(), 1);
  std::string pam;
  for (const char* pa : {"k_ae_t", "r_eh_d", "r_iy_d"}) {
    Strings phones;
    strSplit(pa, '_', phones, 0);
    pam += pa;
    // Each phone gets its right neighbour as context and the last one gets "+sil": "k_ae_t" gives
    // k+ae, ae+t and t+sil. The pronunciation itself serves as the word.
    for (size_t i = 0; i < phones.size(); ++i) pam += " " + phones[i] + "+" + (i + 1 < phones.size() ? phones[i + 1] : "sil");
    pam += "\n";
  }
  pam += "sil sil\n";
  dictClass pronunciations;
  maskedOutcome loaded = outcomeOf([&] { pronunciations.pamRead(write("few.pam", pam).c_str(), models); });
  EXPECT_EQ(loaded.error, kNoError);
  EXPECT_EQ(loaded.out, "");
  Strings names;
  models.getModelNames(names);
  ASSERT_EQ(pronunciations.m_pronDict.size(), 4u);
  // Sorted, "k_ae_t" is entry 0 and "sil" entry 3, so entry 0's second model is ae+t.
  EXPECT_EQ(names[static_cast<size_t>(pronunciations.m_pronDict[0].modelIndex[1])], "ae+t");
  EXPECT_EQ(names[static_cast<size_t>(pronunciations.m_pronDict[3].modelIndex[0])], "sil");
}

}  // namespace
