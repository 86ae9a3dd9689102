/*
 * Checks how pronDictCreate turns the words of normalized texts into pronunciation-dictionary
 * entries tied to loaded models, and how pronDictPrint and wpaPrint4text write those entries out.
 * Each test loads a generated model set through loadModels and fills dict.m_wpa with word entries.
 * It then runs pronDictCreate on the texts, followed by the printers, and compares captured
 * stdout, the model names behind each entry and the written files. A missing word ends the run
 * through a fatal path that also writes missingWord.txt into the current folder, so those tests
 * first switch to a scratch working folder. The real-data fixture loads a large model set and word
 * list once and compares every output with files produced by an external script.
 */
#include <gtest/gtest.h>

#include <functional>

#include "dict.h"
#include "dictFromTexts.h"
#include "fatalMessage.h"
#include "macro.h"
#include "macroSetGenerator.h"
#include "net.h"
#include "net_paths.h"
#include "stringUtil.h"
#include "testSupport.h"
#include "text.h"
#include "textFixtures.h"
#include "workingFolder.h"

using namespace testsupport;
using namespace textfixtures;

namespace {

// A prepared model set of the given names.
void loadModels(macroClass& macro, const Strings& names, const ScratchDir& dir) {
  MacroSetDescription description;
  description.names = names;
  description.modelNum = static_cast<int>(names.size());
  std::string path = dir.file("models.mac");
  // loadMacro reads from a path, so the generated text is first written into dir.
  writeFile(path, generateMacroSet(description).mac);
  macro.loadMacro(path.c_str(), 1);
}

// Word TAB model names, as the dictionary refers to them.
Strings modelNamesOf(const dictClass& dict, const macroClass& macro) {
  // Gives one line per m_pronDict entry, in stored order. A negative model index marks a model
  // that could not be found; it prints as -1 instead of indexing m_model.
  Strings lines;
  for (const pronDictEntry& entry : dict.m_pronDict) {
    std::string line = entry.word + "\t";
    for (size_t i = 0; i < entry.modelIndex.size(); ++i) {
      int model = entry.modelIndex[i];
      line += (i > 0 ? " " : "") + std::string(model < 0 ? "-1" : macro.m_model[static_cast<size_t>(model)].name);
    }
    lines.push_back(line);
  }
  return lines;
}

// The expected entries show how a pronunciation maps to models: k_ae_t becomes k+ae ae+t t+sil, so
// each phone is paired with the next and the last phone with sil.
const Strings kModels = {"ae+t", "ax+sil", "dh+ax", "dh+iy", "iy+sil", "k+ae", "sil", "sp", "t+sil"};

TEST(pronDictCreate, EntriesOfEveryPronunciation) {
  ScratchDir dir;
  macroClass macro;
  loadModels(macro, kModels, dir);
  Strings withoutSil = kModels;
  std::erase(withoutSil, "sil");
  Strings withoutKae = kModels;
  std::erase(withoutKae, "k+ae");
  // In every case the entries come in byte order of the pronunciation, and sil and sp are added
  // even when no text uses them. In the repeats case, text after a tab is ignored; cat and kitty
  // share k_ae_t, so that pronunciation gets only one entry.
  struct Case {
    const char* name;
    Strings models;
    Strings texts;
    Strings entries;  // word TAB model names
    std::string dic;
    std::string out;
  } cases[] = {
      {"two words", kModels, {"cat the"},
       {"dh_ax\tdh+ax ax+sil", "dh_iy\tdh+iy iy+sil", "k_ae_t\tk+ae ae+t t+sil", "sil\tsil", "sp\tsp"},
       "dh_ax\tdh+ax ax+sil\r\ndh_iy\tdh+iy iy+sil\r\nk_ae_t\tk+ae ae+t t+sil\r\nsil\tsil\r\nsp\tsp\r\n", ""},
      {"repeats give one entry", kModels, {"cat cat\tignored after the tab", "kitty the", "the"},
       {"dh_ax\tdh+ax ax+sil", "dh_iy\tdh+iy iy+sil", "k_ae_t\tk+ae ae+t t+sil", "sil\tsil", "sp\tsp"},
       "dh_ax\tdh+ax ax+sil\r\ndh_iy\tdh+iy iy+sil\r\nk_ae_t\tk+ae ae+t t+sil\r\nsil\tsil\r\nsp\tsp\r\n", ""},
      {"no sil model", withoutSil, {"cat"}, {"k_ae_t\tk+ae ae+t t+sil", "sil\t-1", "sp\tsp"},
       "k_ae_t\tk+ae ae+t t+sil\r\nsil\t???\r\nsp\tsp\r\n", ""},
      {"substituted model", withoutKae, {"cat"}, {"k_ae_t\tae+t ae+t t+sil", "sil\tsil", "sp\tsp"},
       "k_ae_t\tae+t ae+t t+sil\r\nsil\tsil\r\nsp\tsp\r\n",
       "Warning of model substitution: k+ae is replaced by ae+t\n"},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder and model set, so a model removed for one case cannot affect
    // the next.
    ScratchDir caseDir;
    macroClass models;
    loadModels(models, c.models, caseDir);
    dictClass dict;
    // The same word list serves every case: kitty shares cat's pronunciation and the has two, so
    // merging duplicates matters in each case.
    dict.m_wpa = sortedEntries({entry("cat", {"k_ae_t"}), entry("kitty", {"k_ae_t"}), entry("the", {"dh_ax", "dh_iy"})});
    // Captured stdout holds only the substitution warning. Printing follows pronDictCreate, so
    // output.dic reflects its entries, and every printed line ends in CRLF.
    StdoutCapture out;
    pronDictCreate(dict, c.texts, models);
    std::string path = caseDir.file("output.dic");
    dict.pronDictPrint(path.c_str(), models);
    EXPECT_EQ(out.finish(), c.out) << c.name;
    EXPECT_EQ(modelNamesOf(dict, models), c.entries) << c.name;
    EXPECT_EQ(readFile(path), c.dic) << c.name;
  }
}

TEST(pronDictCreate, MissingWordEndsTheRunWithItsList) {
  ScratchWorkingFolder folder;
  macroClass macro;
  // The ScratchDir is a temporary; the models are loaded before it goes away at the end of the
  // statement.
  loadModels(macro, kModels, ScratchDir());
  dictClass dict;
  // Only cat is known, so dog in the second text is missing. The list holds dog alone, so the run
  // ends with that text and emu in the third text is never looked up.
  dict.m_wpa = {entry("cat", {"k_ae_t"})};
  fatalOutcome outcome = fatalOutcomeOf([&] { pronDictCreate(dict, {"cat", "dog cat", "emu"}, macro); });
  EXPECT_EQ(withLineNumbersMasked(outcome.message),
            "Error: 1 words (recorded at \"missingWord.txt\") cannot be found in the pronunciation dictionary! Please "
            "add the pronunciation to wpaAddendaFile. (line # of file lib\\text)");
  // missingWord.txt lands in the current folder, which is the scratch working folder.
  EXPECT_EQ(readFile(folder.file("missingWord.txt")), "dog\r\n");
}

TEST(pronDictPrint, UnwritableFileIsFatal) {
  ScratchDir dir;
  dictClass dict;
  macroClass macro;
  std::string path = dir.path() + "/missing/output.dic";
  EXPECT_EQ(fatalMessage([&] { dict.pronDictPrint(path.c_str(), macro); }),
            "Cannot open file " + path + " (line 100 of lib\\utility)");
  textClass text;
  EXPECT_EQ(fatalMessage([&] { wpaPrint4text(dict, path.c_str(), text, "english"); }),
            "Cannot open file " + path + " (line 100 of lib\\utility)");
}

// A full disk (here a file-size limit) ends the run with the file's name.
TEST(pronDictPrint, WritesPastAFileSizeLimitAreFatal) {
  ScratchDir dir;
  macroClass macro;
  loadModels(macro, kModels, dir);
  dictClass dict;
  // pronDictCreate runs first so that both printers have content to write before the size limit is
  // reached.
  dict.m_wpa = sortedEntries({entry("cat", {"k_ae_t"}), entry("the", {"dh_ax", "dh_iy"})});
  pronDictCreate(dict, {"the cat"}, macro);
  textClass text;
  // wpaPrint4text takes its words from m_txtVsNormalized.
  text.m_txtVsNormalized = {"the cat"};
  const std::string path = dir.file("out");
  const struct {
    const char* writer;
    std::function<void()> write;
  } rows[] = {
      {"output.dic", [&] { dict.pronDictPrint(path.c_str(), macro); }},
      {"output.wpa", [&] { wpaPrint4text(dict, path.c_str(), text, "english"); }},
  };
  // Both writers report a failed write from lib\dict with the target path, not an open failure.
  for (const auto& row : rows) {
    EXPECT_EQ(withLineNumbersMasked(fatalMessageOnAFullDisk(4, row.write)),
              "Error in writing " + path + " (line # of file lib\\dict)")
        << row.writer;
  }
}

TEST(pronDictWpaPrint, EntriesOfTheWordsInDictionaryOrder) {
  ScratchDir dir;
  std::string path = dir.file("output.wpa");
  // Rows 1 to 4; hao is spelt by rows 2 and 4.
  const std::vector<Strings> table = {
      {"1", "nei", "nyi", "ni"}, {"2", "hau", "haw", "hao"}, {"3", "x", "x", "hau"}, {"4", "x", "x", "hao"}};
  // The output holds one line per word found in the texts, in word-list order and each only once:
  // the appears twice in the English texts and gets one line, while zebra appears in none and gets
  // no line. A word without an entry gives a warning instead of a line. Chinese lines give word,
  // rows, syllables and tones, each comma-joined, then x. With no tones the tone field is empty,
  // and a syllable with no row drops the whole word with a warning.
  struct Case {
    const char* name;
    const char* language;
    Strings texts;
    std::vector<wpaEntry> wpa;
    std::string file;
    std::string out;
  } cases[] = {
      {"english", "english", {"the cat the", "cat dog"},
       sortedEntries({entry("cat", {"k_ae_t"}), entry("the", {"dh_ax", "dh_iy"}), entry("zebra", {"z_iy_b_r_ax"})}),
       "cat\tk_ae_t\r\nthe\tdh_ax#dh_iy\r\n", "Warning: Found no PA for \"dog\" in " + path + "! (line # in lib\\dict)\n"},
      // The five fields that a Chinese run reads, each syllable by the first row that spells it.
      {"chinese", "chinese", {kNi + kHao},
       sortedEntries({entry(kNi, {"ni"}, {"3"}), entry(kHao, {"hao", "hau"}, {"3", "4"})}),
       kHao + "\t2,3\thao,hau\t3,4\tx\r\n" + kNi + "\t1\tni\t3\tx\r\n", ""},
      {"chinese, no tones", "chinese", {kNi}, {entry(kNi, {"ni"})}, kNi + "\t1\tni\t\tx\r\n", ""},
      {"chinese, a syllable of no row", "chinese", {kNi + kHao},
       sortedEntries({entry(kNi, {"ni"}, {"3"}), entry(kHao, {"hao", "haoo"}, {"3", "4"})}), kNi + "\t1\tni\t3\tx\r\n",
       "Warning: Found no pinyin-table row for \"haoo\" of \"" + kHao + "\" in " + path + "! (line # in lib\\dict)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dictClass dict;
    // Rows are matched by their last column, not the second. Row 2 starts with hau, yet hau is
    // found in row 3, so kHao gets rows 2,3 for hao,hau.
    dict.m_pinyinTable = table;
    dict.m_wpa = c.wpa;
    textClass text;
    text.m_txtVsNormalized = c.texts;
    StdoutCapture out;
    wpaPrint4text(dict, path.c_str(), text, c.language);
    // withLineNumbersMasked hides the source line numbers inside warnings.
    EXPECT_EQ(withLineNumbersMasked(out.finish()), c.out);
    EXPECT_EQ(readFile(path), c.file);
  }
}

// Real English sentences; cat, read, record, live and the are among their words.
const Strings kSentences = {
    "The cat sat on the mat.",
    "I like to read a good book at night.",
    "Please record the meeting for me.",
    "They live near the river.",
    "Where do you live now?",
    "She will read the letter tomorrow.",
    "The band will record a new song.",
    "My cat likes warm milk.",
    "We watched the game live on television.",
    "He read the news this morning.",
    "Open the window, please.",
    "The children played in the park.",
    "A dog barked at the mailman.",
    "Can you hear the music?",
    "The weather is cold today.",
    "Turn left at the next corner.",
    "Our teacher gave us homework.",
    "The train leaves at noon.",
    "This record is very old.",
    "Birds sing in the early morning!",
};

// Splits on LF only, so lines from CRLF files keep their CR; empty lines are dropped.
Strings linesOf(const std::string& bytes) {
  Strings lines;
  strSplit(bytes, '\n', lines, 0);
  strVecRemoveEmpty(lines);
  return lines;
}

// Runs on the shipped English data and skips when englishDataDir finds none.
class pronDictRealData : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = englishDataDir();
    if (m_data.empty()) GTEST_SKIP() << "no ../shared/data/english";
    // Loaded once for the suite: the model set and the word list are large.
    static macroClass models;
    static dictClass words;
    if (models.m_modelNum == 0) {
      models.loadMacro((m_data + "/english-biphones.mac").c_str(), 1);
      words.wpaRead((m_data + "/english.wpa").c_str(), "english");
    }
    m_macro = &models;
    m_dict.m_wpa = words.m_wpa;
  }

  textClass normalizedText(const Strings& sentences) {
    textClass text;
    text.m_txtVs = sentences;
    // Each of the four marks is replaced by the empty string during normalization.
    for (const char* mark : {".", ",", "?", "!"}) text.m_textNormSp.push_back({mark, "", "g"});
    text.txtVsNormalize("english");
    return text;
  }

  std::string m_data;
  // Points at the shared static model set; the fixture does not own it.
  macroClass* m_macro = nullptr;
  dictClass m_dict;
};

TEST_F(pronDictRealData, MatchesThePocketsphinxDictionary) {
  // Both external tools are required. The script writes normalized.txt, pronunciations.txt,
  // listing.txt, output.dic and output.wpa into dir as the expected results.
  REQUIRE_TOOL("pocketsphinx-en-us");
  REQUIRE_TOOL(python3Path());
  ScratchDir dir;
  std::string sentences;
  for (const std::string& s : kSentences) sentences += s + "\n";
  writeFile(dir.file("sentences.txt"), sentences);
  ProcessResult expect = runProcess({python3Path(), projectRoot() + "/tests/support/cmudict_expect.py", cmudictPath(),
                                     dir.file("sentences.txt"), dir.path()});
  ASSERT_EQ(expect.status, 0) << expect.err;

  textClass text = normalizedText(kSentences);
  EXPECT_EQ(text.m_txtVsNormalized, linesOf(readFile(dir.file("normalized.txt"))));
  // Each expected line is a word, a tab and its pronunciations joined by #. Every listed word must
  // be present in the word list.
  for (const std::string& line : linesOf(readFile(dir.file("pronunciations.txt")))) {
    std::string word = line.substr(0, line.find('\t'));
    int k = m_dict.wpaSearch(word);
    ASSERT_GE(k, 0) << word;
    std::string pa;
    strVecJoin(m_dict.m_wpa[static_cast<size_t>(k)].pa.strings(), "#", pa);
    EXPECT_EQ(word + "\t" + pa, line);
  }

  // text2sylVs4english fills m_sylVs from the normalized texts, one line per path with the text
  // index after a tab.
  text.text2sylVs4english(m_dict.m_wpa);
  EXPECT_EQ(text.m_sylVs, linesOf(readFile(dir.file("listing.txt"))));

  StdoutCapture out;
  pronDictCreate(m_dict, text.m_txtVsNormalized, *m_macro);
  std::string dic = dir.file("ours.dic"), wpa = dir.file("ours.wpa");
  m_dict.pronDictPrint(dic.c_str(), *m_macro);
  wpaPrint4text(m_dict, wpa.c_str(), text, "english");
  // With the real model set, no model has to be substituted.
  EXPECT_EQ(out.finish().find("Warning of model substitution"), std::string::npos);
  EXPECT_EQ(readFile(dic), readFile(dir.file("output.dic")));
  EXPECT_EQ(readFile(wpa), readFile(dir.file("output.wpa")));

  // Every index names exactly the constructed model.
  Strings names = modelNamesOf(m_dict, *m_macro);
  Strings expectedNames = linesOf(readFile(dir.file("output.dic")));
  for (std::string& line : expectedNames) line.pop_back();  // the CR
  EXPECT_EQ(names, expectedNames);
  // read keeps two distinct pronunciations, r_eh_d and r_iy_d, and each must keep its own models.
  for (const char* entry : {"k_ae_t\tk+ae ae+t t+sil", "r_eh_d\tr+eh eh+d d+sil", "r_iy_d\tr+iy iy+d d+sil"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), entry), names.end()) << entry;
  }

  // The tree net reads with this dictionary and offers exactly the listed paths.
  text.sylVs2treeNet(paramFor("english"), 0, 0, 1);
  netClass net;
  net.netVsRead(text.m_netVs, m_dict);
  EXPECT_EQ(netShapeProblem(net), "");
  Strings routes = netRoutes(net);
  Strings expected;
  // Each listed path before its tab, framed by sil at both ends. Duplicates are dropped because
  // m_sylVs can hold the same path more than once.
  for (const std::string& line : text.m_sylVs) expected.push_back("sil-" + line.substr(0, line.find('\t')) + "-sil");
  strVecSortUnique(expected);
  std::sort(routes.begin(), routes.end());
  EXPECT_EQ(routes, expected);
}

TEST_F(pronDictRealData, InventedWordIsMissing) {
  ScratchWorkingFolder folder;
  textClass text = normalizedText({"The cat blorptastic sat.", "Zorblax lives."});
  // Only blorptastic is reported: the run ends at the first text with a missing word, so Zorblax
  // in the second text is never reached.
  fatalOutcome outcome = fatalOutcomeOf([&] { pronDictCreate(m_dict, text.m_txtVsNormalized, *m_macro); });
  EXPECT_EQ(withLineNumbersMasked(outcome.out),
            "Error: Found no pronunciation entry for \"blorptastic\". (line # of file lib\\text)\n");
  EXPECT_EQ(withLineNumbersMasked(outcome.message),
            "Error: 1 words (recorded at \"missingWord.txt\") cannot be found in the pronunciation dictionary! Please "
            "add the pronunciation to wpaAddendaFile. (line # of file lib\\text)");
  EXPECT_EQ(readFile(folder.file("missingWord.txt")), "blorptastic\r\n");
}

}  // namespace
