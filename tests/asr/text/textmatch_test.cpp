/*
 * Tests how textClass turns the best Viterbi candidate into a syllable path and finds the texts it
 * belongs to. Two sources are checked: lines of m_sylVs ("path<TAB>textIndex") for tree nets, and
 * normalized texts for sausage nets. Helpers build a small sorted dictionary, candidates from
 * words, and recogParam values from a matchSetting. Table-driven cases compare the returned path,
 * the text indexes, the m_sylVs line indexes and the keyword match span. Fatal cases compare the
 * message and printed output with line numbers masked. Further tests cover searchSylVs modes and
 * pinyin table conversion, plus a seeded random test that walks every route of a built tree net
 * and checks mode 1 against a direct definition.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>

#include "dict.h"
#include "fatalMessage.h"
#include "net.h"
#include "net_paths.h"
#include "stringUtil.h"
#include "sylPath.h"
#include "testSupport.h"
#include "text.h"
#include "textFixtures.h"
#include "viterbi.h"

using namespace testsupport;
using namespace textfixtures;

namespace {

using Ints = std::vector<int>;

// A dictionary of the given words (sorted, unique), each with one model.
dictClass dictionaryOf(Strings words) {
  // Sorting and removing duplicates fixes each word's index, and the range errors below are
  // written against the last of those indexes. Every word gets the single model 0.
  strVecSortUnique(words);
  dictClass dict;
  for (const std::string& word : words) dict.m_pronDict.push_back({word, {0}});
  return dict;
}

const dictClass& matchDictionary() {
  // Built once and shared by reference. sausageTexts copies it before adding m_wpa entries, so no
  // test changes the shared one.
  static const dictClass dict =
      dictionaryOf({"a", "b", "c", "d", "fillerC", "fillerV", "hao", "ma", "ni", "sil", "sp", "x"});
  return dict;
}

// A zeroed candidate that passed the given entries of the dictionary.
std::unique_ptr<viterbiCandidate> candidateOf(const Ints& sylIndex) {
  // make_unique value-initializes the candidate, so fields not set here start at zero. sylNum is
  // the number of indexes copied into sylIndex.
  auto candidate = std::make_unique<viterbiCandidate>();
  candidate->sylNum = static_cast<int>(sylIndex.size());
  for (size_t k = 0; k < sylIndex.size(); ++k) candidate->sylIndex[k] = sylIndex[k];
  return candidate;
}

std::unique_ptr<viterbiCandidate> candidateOf(const Strings& words, const dictClass& dict) {
  Ints indexes;
  // Looks each word up in the given dictionary, so a candidate made against one dictionary is only
  // meaningful with that same dictionary.
  for (const std::string& word : words) indexes.push_back(dict.pronDictSearch(word));
  return candidateOf(indexes);
}

// Defaults give plain Chinese recognition on a tree net (netType 0) in comparison mode 1. paramOf
// maps paddedSoftSil to usePaddedSoftSil and startAnywhere to addLink4startAnywhere.
struct matchSetting {
  int mode = 1;
  int netType = 0;
  std::string function = "recog";
  int paddedSoftSil = 0;
  std::string sylFile;
  int startAnywhere = 0;
  std::string language = "chinese";
};

recogParam paramOf(const matchSetting& setting) {
  recogParam param = paramFor(setting.language);
  param.comparisonMode = setting.mode;
  param.netType = setting.netType;
  param.function = setting.function;
  param.usePaddedSoftSil = setting.paddedSoftSil;
  param.sylFile = setting.sylFile;
  param.addLink4startAnywhere = setting.startAnywhere;
  return param;
}

// sylIndices are line indexes into m_sylVs, and textIndices the text numbers those lines name.
// matchStart and matchLen default to -1, the value expected outside keyword mode.
struct matchCase {
  const char* name;
  Strings sylVs;
  Strings words;
  matchSetting setting;
  std::string path;
  Ints textIndices;
  Ints sylIndices;
  int matchStart = -1;
  int matchLen = -1;
};

// Fills m_txtVs with textNum placeholder texts, so the text indexes in m_sylVs are valid only in
// [0, textNum-1].
textClass textOf(const Strings& sylVs, int textNum = 10) {
  textClass text;
  text.m_sylVs = sylVs;
  text.m_txtVs.assign(static_cast<size_t>(textNum), "t");
  return text;
}

TEST(textmatch, RecognisedPathAndTexts) {
  matchSetting mode2;
  mode2.mode = 2;
  matchSetting paddedAssess;
  paddedAssess.function = "assess";
  paddedAssess.paddedSoftSil = 1;
  matchSetting keyword;
  keyword.mode = 3;
  matchSetting sausage;
  sausage.netType = 1;
  sausage.mode = 0;  // not read
  matchSetting japaneseSausage = sausage;
  japaneseSausage.language = "japanese";
  matchSetting fromSylFile = paddedAssess;
  fromSylFile.sylFile = "paths.syl";
  fromSylFile.startAnywhere = 1;
  // In the keyword rows the first matching line sets the span. With c-d first, the span is 2 and
  // 2, the place and length of c-d in a-b-c-d. With b first, it is 1 and 1. The fourth row shows a
  // run of sils written once: line a-sil-b matches and line a-b does not. In sausage rows sil and
  // sp drop out except for a Japanese inner sp, and the line index is -1.
  matchCase cases[] = {
      {"outer sils drop out", {"ni-hao\t0"}, {"sil", "ni", "hao", "sil"}, {}, "ni-hao", {0}, {0}},
      {"inner sil stays in mode 2", {"ni-sil-hao-ma\t3"}, {"ni", "sil", "hao"}, mode2, "ni-sil-hao", {3}, {0}},
      {"inner sil drops in padded assess", {"ni-hao\t1"}, {"ni", "sil", "hao"}, paddedAssess, "ni-hao", {1}, {0}},
      {"once per run of sils", {"a-sil-b\t0", "a-b\t1"}, {"a", "sil", "sil", "b"}, paddedAssess, "a-sil-b", {0}, {0}},
      {"sil alone matches every text in mode 1", {"a\t2", "b\t0"}, {"sil"}, {}, "", {0, 2}, {0, 1}},
      {"sil alone matches every text in mode 2", {"a\t2", "b\t0"}, {"sil"}, mode2, "", {0, 2}, {0, 1}},
      {"equal paths win over longer ones", {"ni-hao\t0", "ni-hao-ma\t1", "ni-hao\t2"}, {"ni", "hao"}, {}, "ni-hao",
       {0, 2}, {0, 2}},
      {"prefixes keep syllable boundaries", {"nihao-ma\t0", "ni-hao-ma\t1"}, {"ni", "hao"}, {}, "ni-hao", {1}, {1}},
      {"contained anywhere in mode 2", {"ni-hao\t0", "hao-ma\t1", "x\t2"}, {"hao"}, mode2, "hao", {0, 1}, {0, 1}},
      {"two lines of one text", {"ni-hao\t4", "x\t2", "ni-hao\t4"}, {"ni", "hao"}, {}, "ni-hao", {4}, {0, 2}},
      {"contained, for a start-anywhere assess of a syllable file", {"ni-hao\t0"}, {"hao"}, fromSylFile, "hao", {0},
       {0}},
      {"canonical paths match", {"ni--hao-\t5"}, {"ni", "hao"}, {}, "ni-hao", {5}, {0}},
      {"keyword, first line decides", {"x\t0", "c-d\t4", "b\t7"}, {"a", "b", "c", "d"}, keyword, "a-b-c-d", {4, 7},
       {1, 2}, 2, 2},
      {"keyword, other order", {"b\t7", "c-d\t4"}, {"a", "b", "c", "d"}, keyword, "a-b-c-d", {4, 7}, {0, 1}, 1, 1},
      {"keyword keeps fillers and sils", {"ni-hao\t0"}, {"fillerC", "sil", "ni", "hao", "fillerV"}, keyword,
       "fillerC-sil-ni-hao-fillerV", {0}, {0}, 2, 2},
      {"sausage", {}, {"sil", "ni", "sp", "hao", "sil"}, sausage, "ni-hao", {0}, {-1}},
      {"sausage that loses every syllable", {}, {"sil", "sp", "sil"}, sausage, "", {0}, {-1}},
      {"japanese sausage keeps inner sp", {}, {"sil", "a", "sp", "b", "sil"}, japaneseSausage, "a-sp-b", {0}, {-1}},
  };
  for (const matchCase& c : cases) {
    // A sausage net of several texts is matched; these rows have the one text of a sausage.
    textClass text = textOf(c.sylVs, c.setting.netType == 1 ? 1 : 10);
    auto candidate = candidateOf(c.words, matchDictionary());
    // pinyin2text is given index 1, so only the second slot is read and the null first slot is
    // never touched.
    const viterbiCandidate* list[] = {nullptr, candidate.get()};
    Ints textIndices, sylIndices;
    std::string path = text.pinyin2text(1, list, matchDictionary(), textIndices, sylIndices, paramOf(c.setting));
    EXPECT_EQ(path, c.path) << c.name;
    EXPECT_EQ(textIndices, c.textIndices) << c.name;
    EXPECT_EQ(sylIndices, c.sylIndices) << c.name;
    EXPECT_EQ(text.m_matchStart, c.matchStart) << c.name;
    EXPECT_EQ(text.m_matchLen, c.matchLen) << c.name;
  }
}

TEST(textmatch, RefusedCandidatesAndLines) {
  const dictClass& dict = matchDictionary();
  // Index of the last dictionary entry, the top of the range that sylIndex values must lie in.
  int last = static_cast<int>(dict.m_pronDict.size()) - 1;
  matchSetting plain;
  matchSetting unknownMode;
  unknownMode.mode = 0;
  matchSetting keyword;
  keyword.mode = 3;
  const std::string kNoMatchOut =
      "Error in textClass::pinyin2text(): Cannot find sylPath within m_sylVs (shown next) at line # of file "
      "lib\\text!\nsylPath=-x- (line=#, file=lib\\text)\nrecogParamP->comparisonMode=%d (line=#, file=lib\\text)\n"
      "recogParamP->netType=0 (line=#, file=lib\\text)\nm_sylVs[0] = ni-hao\t0\nm_sylVs[1] = ma\t1\n";
  // Fills the mode into the expected printout, e.g. mode 3 gives "recogParamP->comparisonMode=3".
  auto noMatchOut = [&](int mode) {
    std::string out = kNoMatchOut;
    return out.replace(out.find("%d"), 2, std::to_string(mode));
  };
  const std::string kNoMatch =
      "Error in textClass::pinyin2text(): Cannot find sylPath within m_sylVs (line # of file lib\\text)";
  struct Case {
    const char* name;
    Strings sylVs;
    Ints sylIndex;
    int sylNum;  // overrides the count of sylIndex when not -2
    matchSetting setting;
    std::string message;
    std::string out;
  } cases[] = {
      {"zero length", {"x\t0"}, {}, -2, plain, "The best syllable path has zero length!", ""},
      {"negative length", {"x\t0"}, {}, -1, plain,
       "Error: sylNum=-1 of the best path is out of the range of [0, 999]! (line # of file lib\\text)", ""},
      {"length 1000", {"x\t0"}, {}, 1000, plain,
       "Error: sylNum=1000 of the best path is out of the range of [0, 999]! (line # of file lib\\text)", ""},
      {"index past the dictionary", {"x\t0"}, {0, last + 1}, -2, plain,
       "Error: sylIndex[1]=" + std::to_string(last + 1) + " of the best path is out of the range of [0, " +
           std::to_string(last) + "]! (line # of file lib\\text)",
       ""},
      {"negative index", {"x\t0"}, {-1}, -2, plain,
       "Error: sylIndex[0]=-1 of the best path is out of the range of [0, " + std::to_string(last) +
           "]! (line # of file lib\\text)",
       ""},
      {"unknown comparison mode", {"x\t0"}, {dict.pronDictSearch("x")}, -2, unknownMode, "Unknown comparisonMode = 0",
       ""},
      {"line without a tab", {"x\t0", "x"}, {dict.pronDictSearch("x")}, -2, plain,
       "Error: Line 1 of m_sylVs (\"x\") has no text index in [0, 1]! (line # of file lib\\text)", ""},
      {"index equal to the text count", {"x\t2"}, {dict.pronDictSearch("x")}, -2, plain,
       "Error: Line 0 of m_sylVs (\"x\t2\") has no text index in [0, 1]! (line # of file lib\\text)", ""},
      {"negative text index", {"x\t-1"}, {dict.pronDictSearch("x")}, -2, plain,
       "Error: Line 0 of m_sylVs (\"x\t-1\") has no text index in [0, 1]! (line # of file lib\\text)", ""},
      {"no match", {"ni-hao\t0", "ma\t1"}, {dict.pronDictSearch("x")}, -2, plain, kNoMatch, noMatchOut(1)},
      {"no keyword", {"ni-hao\t0", "ma\t1"}, {dict.pronDictSearch("x")}, -2, keyword, kNoMatch, noMatchOut(3)},
  };
  for (const Case& c : cases) {
    textClass text = textOf(c.sylVs, 2);
    auto candidate = candidateOf(c.sylIndex);
    // -2 keeps the count set by candidateOf. Other values force an out-of-range or negative
    // length.
    if (c.sylNum != -2) candidate->sylNum = c.sylNum;
    const viterbiCandidate* list[] = {candidate.get()};
    Ints textIndices, sylIndices;
    fatalOutcome outcome = fatalOutcomeOf(
        [&] { text.pinyin2text(0, list, dict, textIndices, sylIndices, paramOf(c.setting)); });
    EXPECT_EQ(withLineNumbersMasked(outcome.message), c.message) << c.name;
    EXPECT_EQ(withLineNumbersMasked(outcome.out), c.out) << c.name;
  }
}

// English texts whose words share pronunciations: "two" and "to" are both b, "two" is c too.
struct sausageTexts {
  // A copy of the shared dictionary, so adding m_wpa entries leaves the shared one untouched.
  dictClass dict = matchDictionary();
  textClass text;
  sausageTexts() {
    dict.m_wpa = sortedEntries({entry("one", {"a"}), entry("two", {"c", "b"}), entry("to", {"b"}),
                                entry("three", {"d"})});
    text.m_txtVs = {"one two three", "One to", "two three", "one two"};
    // Normalized texts are set by hand, so no rules run, and "One to" is matched as "one to".
    text.m_txtVsNormalized = {"one two three", "one to", "two three", "one two"};
  }
  std::string match(const Strings& words, int mode, Ints& textIndices, Ints& sylIndices) {
    auto candidate = candidateOf(words, dict);
    const viterbiCandidate* list[] = {candidate.get()};
    matchSetting setting;
    setting.netType = 1;
    setting.mode = mode;
    setting.language = "english";
    return text.pinyin2text(0, list, dict, textIndices, sylIndices, paramOf(setting));
  }
};

// one=a, two=b or c, to=b, three=d. a-b fits texts 1 and 3. a-c fits only text 3, which is equal
// and so wins over text 0, which merely begins with a-c. A lone a begins texts 0, 1 and 3. Mode 2
// finds b-d inside texts 0 and 2. d-a is found nowhere, because columns keep their order.
TEST(textmatch, SausageOfSeveralTextsIsMatchedColumnByColumn) {
  struct Case {
    const char* name;
    Strings words;
    int mode;
    std::string path;
    Ints textIndices;
  } cases[] = {
      {"a whole text", {"sil", "a", "sp", "b", "sp", "d", "sil"}, 1, "a-b-d", {0}},
      {"texts that sound alike", {"sil", "a", "b", "sil"}, 1, "a-b", {1, 3}},
      {"any pronunciation of a word", {"a", "c"}, 1, "a-c", {3}},
      {"equal texts win over those the path begins", {"c", "d"}, 1, "c-d", {2}},
      {"a path that stopped early begins texts", {"sil", "a"}, 1, "a", {0, 1, 3}},
      {"contained anywhere in mode 2", {"b", "d"}, 2, "b-d", {0, 2}},
      {"mode 2 keeps the order of the columns", {"d", "a"}, 2, "d-a", {}},
      {"sil alone", {"sil"}, 1, "", {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    sausageTexts texts;
    Ints textIndices, sylIndices;
    // An empty list of expected texts marks a row that must fail, printing the path and mode.
    if (c.textIndices.empty()) {
      fatalOutcome outcome = fatalOutcomeOf([&] { texts.match(c.words, c.mode, textIndices, sylIndices); });
      EXPECT_EQ(withLineNumbersMasked(outcome.message),
                "Error in textClass::pinyin2text(): The path is none of the 4 texts of the sausage net (line # of "
                "file lib\\text)")
          << c.name;
      EXPECT_EQ(withLineNumbersMasked(outcome.out), "sylPath=" + c.path +
                                                        " (line=#, file=lib\\text)\nrecogParamP->comparisonMode=" +
                                                        std::to_string(c.mode) + " (line=#, file=lib\\text)\n")
          << c.name;
      continue;
    }
    EXPECT_EQ(texts.match(c.words, c.mode, textIndices, sylIndices), c.path) << c.name;
    EXPECT_EQ(textIndices, c.textIndices) << c.name;
    EXPECT_EQ(sylIndices, Ints{-1}) << c.name;
    EXPECT_EQ(texts.text.m_matchStart, -1) << c.name;
  }
}

TEST(textmatch, SausageOfSeveralTextsRefusesModesWithoutAColumnMatch) {
  // Every mode other than 1 and 2 is refused once the sausage holds several texts, including
  // negative and unknown ones.
  for (int mode : {0, 3, 4, -1}) {
    sausageTexts texts;
    Ints textIndices, sylIndices;
    EXPECT_EQ(withLineNumbersMasked(fatalMessage([&] { texts.match({"a"}, mode, textIndices, sylIndices); })),
              "Error: comparisonMode = " + std::to_string(mode) +
                  " does not apply to netType = 1 with 4 texts: a sausage net has no filler loops and no path list; "
                  "use comparisonMode 1 or 2 (line # in lib\\text)")
        << mode;
  }
}

TEST(textmatch, SearchModes) {
  textClass text = textOf({"ni-hao\t0", "ni-hao-ma\t1", "hao\t2"}, 3);
  struct Case {
    std::string pattern;
    int mode;
    Ints textIndices;
    Ints sylIndices;
  } cases[] = {
      {"-ni-hao-", 0, {0}, {0}},        {"-ni-hao-", 1, {0, 1}, {0, 1}}, {"-hao-", 1, {2}, {2}},
      {"-hao-", 2, {0, 1, 2}, {0, 1, 2}}, {"-x-", 2, {}, {}},
  };
  for (const Case& c : cases) {
    Ints textIndices{9}, sylIndices{9};
    text.searchSylVs(c.pattern, c.mode, textIndices, sylIndices);
    Ints expectedTexts{9}, expectedLines{9};
    expectedTexts.insert(expectedTexts.end(), c.textIndices.begin(), c.textIndices.end());
    expectedLines.insert(expectedLines.end(), c.sylIndices.begin(), c.sylIndices.end());
    EXPECT_EQ(textIndices, expectedTexts) << c.pattern << " " << c.mode;
    EXPECT_EQ(sylIndices, expectedLines) << c.pattern << " " << c.mode;
  }
  Ints textIndices, sylIndices;
  EXPECT_EQ(fatalMessage([&] { text.searchSylVs("-a-", 3, textIndices, sylIndices); }),
            "Unknown mode in searchSylVs()!");
  textClass empty;
  EXPECT_EQ(fatalMessage([&] { empty.searchSylVs("-a-", 3, textIndices, sylIndices); }), "");
}

TEST(textmatch, PinyinConversion) {
  // Column 0 numbers the row. A syllable is looked up in column from and read from column to. Row
  // 2 repeats ni3, and the earlier row 0 is the one used.
  const std::vector<Strings> table = {
      {"0", "ni3", "ni3m", "ni"},
      {"1", "hau3", "hao3m", "hao"},
      {"2", "ni3", "second", "second"},  // the first of two matching rows wins
      {"3", "short"},                     // no MPA or HanYu column
      {"4"},
  };
  struct Case {
    std::string syllable;
    int from, to;
    std::string converted;
    std::string out;
  } cases[] = {
      {"ni3", 1, 2, "ni3m", ""},
      {"hao", 3, 1, "hau3", ""},
      {"sil", 1, 3, "sil", ""},
      {"fillerV", 3, 1, "fillerV", ""},
      {"zzz", 1, 3, "zzz", "Warning: Cannot find zzz in the pinyinTable!\n"},
      {"short", 1, 3, "short", "Warning: Cannot find short in the pinyinTable!\n"},
      {"ni3", 7, 1, "ni3", "Warning: Cannot find ni3 in the pinyinTable!\n"},
  };
  for (const Case& c : cases) {
    StdoutCapture out;
    EXPECT_EQ(textClass::pinyinSylConvert(c.syllable, c.from, c.to, table), c.converted) << c.syllable;
    EXPECT_EQ(out.finish(), c.out) << c.syllable;
  }
  StdoutCapture quiet;
  // Converts each dash-separated syllable, keeping empty ones, so "--" survives. Warnings printed
  // here are swallowed by the capture.
  EXPECT_EQ(textClass::pinyinPathConvert("ni3-hau3--sil", 1, 3, table), "ni-hao--sil");
  EXPECT_EQ(textClass::pinyinPathConvert("", 1, 3, table), "");
}

// Random paths over a few items, with shared prefixes, prefix paths and duplicates.
Strings randomSylVs(std::mt19937& random, const Strings& items) {
  Strings lines;
  std::vector<Strings> paths;
  // Makes one to six paths. A later path starts, half the time, with a prefix of one to all items
  // of an earlier path, then gets zero to two random items, and always at least one. Line p names
  // text p, and a quarter of the lines are written twice.
  size_t count = 1 + random() % 6;
  for (size_t p = 0; p < count; ++p) {
    Strings path;
    if (!paths.empty() && random() % 2 == 0) {
      const Strings& other = paths[random() % paths.size()];
      path.assign(other.begin(), other.begin() + static_cast<long>(1 + random() % other.size()));
    }
    size_t extra = random() % 3;
    for (size_t k = 0; k < extra || path.empty(); ++k) path.push_back(items[random() % items.size()]);
    paths.push_back(path);
    std::string joined;
    strVecJoin(path, "-", joined);
    lines.push_back(joined + "\t" + std::to_string(p));
    if (random() % 4 == 0) lines.push_back(lines.back());
  }
  return lines;
}

// Mode 1 by its definition: the texts of the equal paths, else of the paths that begin with it.
Ints expectedTexts(const Strings& sylVs, const std::string& route) {
  Ints equal, prefixed;
  std::string canonical;
  for (const std::string& line : sylVs) {
    // Compares canonical paths. A prefix needs the following dash, so route "a" does not count as
    // beginning "ab-b". Duplicate lines name the same text, hence the sort and unique below.
    canonicalSylPath(sylLinePath(line), canonical);
    int index = std::stoi(line.substr(line.find('\t') + 1));
    if (canonical == route) equal.push_back(index);
    if (canonical.starts_with(route + "-")) prefixed.push_back(index);
  }
  Ints& found = equal.empty() ? prefixed : equal;
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

TEST(textmatch, EveryRouteOfATreeNetFindsItsTexts) {
  // "ab" sits beside "a" and "b", so matching must respect syllable boundaries rather than
  // characters.
  const Strings kItems = {"a", "b", "ab", kNi, kHao};
  Strings words = kItems;
  words.push_back("sil");
  dictClass dict = dictionaryOf(words);
  // A fixed seed keeps the 40 rounds reproducible.
  std::mt19937 random(5);
  for (int round = 0; round < 40; ++round) {
    Strings sylVs = randomSylVs(random, kItems);
    for (int stopAnywhere : {0, 1}) {
      for (int silNodes : {0, 1}) {
        // Twenty texts cover every index randomSylVs can write, which is at most 5.
        textClass text = textOf(sylVs, 20);
        recogParam param = paramFor("chinese");
        param.comparisonMode = 1;
        param.addLink4stopAnywhere = stopAnywhere;
        StdoutCapture quiet;
        text.sylVs2treeNet(param, 0, 0, silNodes);
        quiet.finish();
        netClass net;
        net.netVsRead(text.m_netVs, dict);
        for (const std::string& route : netRoutes(net)) {
          Strings routeWords;
          strSplit(route, '-', routeWords, 0);
          auto candidate = candidateOf(routeWords, dict);
          const viterbiCandidate* list[] = {candidate.get()};
          Ints textIndices, sylIndices;
          std::string path = text.pinyin2text(0, list, dict, textIndices, sylIndices, param);
          // With sil nodes every route is wrapped as "sil-...-sil". For "sil-a-b-sil" (11 bytes),
          // substr(4, 3) gives "a-b".
          std::string bare = silNodes ? route.substr(4, route.size() - 8) : route;
          EXPECT_EQ(path, bare);
          EXPECT_EQ(textIndices, expectedTexts(sylVs, bare)) << route << " round " << round;
        }
      }
    }
  }
}

}  // namespace
