/*
 * Tests two ways of turning text into net lines in m_netVs: sylVs2treeNet builds a tree net from
 * "path\tindex" syllable lines, and text2sausageNet builds a sausage net from words and their
 * pronunciation entries. The exact-line tests compare the node words, the links and the printed
 * option messages. The route tests read the net back into a netClass, using a dictionary built
 * from the net's own node words, and compare its set of start-to-end routes with a set worked out
 * from the input and the link options. The failure tests check the fatal message and that m_netVs
 * stays empty. The last test checks the routes against an external networkx script.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "dictNetFixtures.h"
#include "fatalMessage.h"
#include "net.h"
#include "net_paths.h"
#include "stringUtil.h"
#include "sylPath.h"
#include "testSupport.h"
#include "text.h"
#include "textFixtures.h"

using namespace testsupport;
using namespace textfixtures;

namespace {

using Links = std::vector<std::pair<int, int>>;
using WordSet = std::set<std::string>;

// Bit flags that can be combined with |; withOptions maps each bit onto one addLink4 field.
constexpr int stop = 1, start = 2, jump = 4, trailing = 8, leading = 16;  // the link options

// Starts from paramFor's defaults for the language and sets only the five link options.
recogParam withOptions(int options, const std::string& language = "chinese") {
  recogParam param = paramFor(language);
  param.addLink4stopAnywhere = (options & stop) != 0;
  param.addLink4startAnywhere = (options & start) != 0;
  param.addLink4forwardJump = (options & jump) != 0;
  param.addLink4skippableTrailingSil = (options & trailing) != 0;
  param.addLink4skippableLeadingSil = (options & leading) != 0;
  return param;
}

// Node values of the net text: "word@-1@text".
Strings values(const Strings& words, const Strings& texts = {}) {
  Strings result;
  // Missing texts become empty, so values({"a"}) gives "a@-1@".
  for (size_t i = 0; i < words.size(); ++i) result.push_back(words[i] + "@-1@" + (i < texts.size() ? texts[i] : ""));
  return result;
}

// The expected printed lines, with line numbers masked to "#". One line is printed for each option
// that is on, in the order stop, start, jump, trailing, leading, even when the option adds no
// links.
const std::string kStopMessage = "\tAdd links for stop anywhere...   (line # in lib\\text)\n";
const std::string kStartMessage = "\tAdd links for start anywhere...  (line # in lib\\text)\n";
const std::string kJumpMessage = "\tAdd links for forward jump...    (line # in lib\\text)\n";
const std::string kTrailingMessage = "\tAdd links for skippable trailing sil...    (line # in lib\\text)\n";
const std::string kLeadingMessage = "\tAdd links for skippable leading sil...     (line # in lib\\text)\n";

// fillers, softSil and silNodes are passed straight to sylVs2treeNet. words lists the node words
// in index order. links holds (from, to) node pairs. out is the expected stdout.
struct treeCase {
  const char* name;
  Strings sylVs;
  int fillers, softSil, silNodes, options;
  Strings words;
  Links links;
  std::string out;
};

// Nodes 0 and 1 are the !NULL start and end. With sil nodes, 2 and 3 are the sil nodes, linked 0→2
// and 3→1, and the path nodes start at 4. For ni-hao, ni-hao-ma and ni-men, "ni" (4) and "hao" (5)
// are shared, and 5 links to 3 because ni-hao ends there.
TEST(netgenTree, ExactLines) {
  const Strings kWithSil = {"!NULL", "!NULL", "sil", "sil"};
  auto nodes = [](Strings head, const Strings& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // The filler layout is the same whether or not silNodes is set: the sil nodes 2 and 3 are always
  // there, and each filler node loops back to the sil node it leaves from.
  const Strings kFillerWords = nodes({"!NULL", "!NULL", "!NULL", "!NULL", "a"},
                                     {"fillerC", "fillerC", "fillerV", "fillerV", "sil", "sil"});
  const Links kFillerLinks = {{0, 2}, {3, 1}, {2, 4}, {4, 3}, {2, 5}, {5, 2}, {3, 6}, {6, 3},
                              {2, 7}, {7, 2}, {3, 8}, {8, 3}, {2, 9}, {9, 2}, {3, 10}, {10, 3}};
  // For a-b-c on nodes 4, 5 and 6, the sil nodes 7 and 8 give optional detours 4→7→5 and 5→8→6.
  const Links kSoftSilLinks = {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 6}, {6, 3}, {4, 7}, {7, 5}, {5, 8}, {8, 6}};
  // Points to notice: "a--b-c-" gives the same net as "a-b-c", because empty items drop out of the
  // canonical path. Soft sils are added only for a single line. Jump adds nothing for a two-item
  // path, but its message is still printed. "x-y--" reduces to x-y and shares nodes with x-y-#.
  treeCase cases[] = {
      {"shared prefixes", {"ni-hao\t0", "ni-hao-ma\t1", "ni-men\t2"}, 0, 0, 1, 0,
       nodes(kWithSil, {"ni", "hao", "ma", "men"}),
       {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 3}, {5, 6}, {6, 3}, {4, 7}, {7, 3}}, ""},
      {"without sil nodes", {"ni-men\t2", "ni-hao-ma\t1", "ni-hao\t0"}, 0, 0, 0, 0,
       {"!NULL", "!NULL", "ni", "hao", "ma", "men"}, {{0, 2}, {2, 3}, {3, 1}, {3, 4}, {4, 1}, {2, 5}, {5, 1}}, ""},
      {"equal paths share all nodes", {"a-b\t0", "a-b\t1", "a-b\t0"}, 0, 0, 0, 0, {"!NULL", "!NULL", "a", "b"},
       {{0, 2}, {2, 3}, {3, 1}}, ""},
      {"soft sil", {"a-b-c\t0"}, 0, 1, 1, 0, nodes(kWithSil, {"a", "b", "c", "sil", "sil"}), kSoftSilLinks, ""},
      {"soft sil on the canonical path", {"a--b-c-\t0"}, 0, 1, 1, 0, nodes(kWithSil, {"a", "b", "c", "sil", "sil"}),
       kSoftSilLinks, ""},
      {"soft sil needs a single line", {"a-b\t0", "a-b\t1"}, 0, 1, 1, 0, nodes(kWithSil, {"a", "b"}),
       {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 3}}, ""},
      {"filler loops", {"a\t0"}, 1, 0, 1, 0, kFillerWords, kFillerLinks, ""},
      {"filler loops without sil nodes", {"a\t0"}, 1, 0, 0, 0, kFillerWords, kFillerLinks, ""},
      {"all five options", {"a-b-c\t0"}, 0, 0, 1, stop | start | jump | trailing | leading,
       nodes(kWithSil, {"a", "b", "c"}),
       {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 6}, {6, 3}, {4, 3}, {5, 3}, {2, 5}, {2, 6}, {4, 6}, {4, 1}, {5, 1}, {6, 1},
        {0, 4}, {0, 5}, {0, 6}},
       kStopMessage + kStartMessage + kJumpMessage + kTrailingMessage + kLeadingMessage},
      {"stop and start anywhere without sil nodes", {"a-b-c\t0"}, 0, 0, 0, stop | start,
       {"!NULL", "!NULL", "a", "b", "c"}, {{0, 2}, {2, 3}, {3, 4}, {4, 1}, {2, 1}, {3, 1}, {0, 3}, {0, 4}},
       kStopMessage + kStartMessage},
      {"skippable sils need sil nodes", {"a-b\t0"}, 0, 0, 0, trailing | leading, {"!NULL", "!NULL", "a", "b"},
       {{0, 2}, {2, 3}, {3, 1}}, kTrailingMessage + kLeadingMessage},
      {"forward jump on four nodes", {"a-b\t0"}, 0, 0, 0, jump, {"!NULL", "!NULL", "a", "b"}, {{0, 2}, {2, 3}, {3, 1}},
       kJumpMessage},
      {"forward jump over soft sils", {"a-b-c\t0"}, 0, 1, 1, jump, nodes(kWithSil, {"a", "b", "c", "sil", "sil"}),
       {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 6}, {6, 3}, {4, 7}, {7, 5}, {5, 8}, {8, 6},
        {4, 6}, {4, 8}, {5, 7}, {6, 7}, {6, 8}, {7, 8}},
       kJumpMessage},
      {"empty item sorts like its canonical path", {"x-y-#\t0", "x-y--\t1"}, 0, 0, 1, 0,
       nodes(kWithSil, {"x", "y", "#"}), {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 3}, {5, 6}, {6, 3}}, ""},
  };
  // Each case gets a fresh textClass. StdoutCapture collects what the call prints, and finish
  // returns it.
  for (const treeCase& c : cases) {
    textClass text;
    text.m_sylVs = c.sylVs;
    StdoutCapture out;
    text.sylVs2treeNet(withOptions(c.options), c.fillers, c.softSil, c.silNodes);
    EXPECT_EQ(withLineNumbersMasked(out.finish()), c.out) << c.name;
    EXPECT_EQ(text.m_netVs, netLines(values(c.words), c.links)) << c.name;
  }
}

struct sausageCase {
  const char* name;
  std::string language;
  std::string text;
  int padded, options;
  Strings words;
  Strings texts;
  Links links;
  std::string out;
};

// kBad has no entry in either dictionary, so it is the character that triggers the "no syllable"
// warning.
TEST(netgenSausage, ExactLines) {
  const std::string kBad = "\xA4\x40";
  // kNi has two pronunciations with the same syllable, but its column holds one "ni" node. The
  // columns keep only distinct syllables, sorted, which is why r_eh_d comes before r_iy_d.
  std::vector<wpaEntry> chinese = sortedEntries({entry(kNi, {"ni", "ni"}, {"3", "2"}), entry(kHao, {"hao"}, {"3"})});
  std::vector<wpaEntry> english = sortedEntries({entry("read", {"r_iy_d", "r_eh_d"}), entry("the", {"dh_iy", "dh_ah"})});
  const Strings kFixed = {"!NULL", "!NULL", "sil", "sil"};
  auto nodes = [&](const Strings& tail) {
    Strings all = kFixed;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const std::string kSkipped = "Warning: Found no syllable for \"" + kBad + "\" in the sausage text \"";
  // Every node in a column links to every node in the next. Padding puts one sil node between
  // adjacent words, with a bypass link (4→5→6 and 4→6). Only when the last character is skipped
  // while padded does a trailing sil node (7) appear. With no words there is no 2→3 link, yet all
  // five messages are still printed.
  sausageCase cases[] = {
      {"padded", "chinese", kNi + kHao, 1, 0, nodes({"ni", "sil", "hao"}), {"", "", "", "", kNi, "", kHao},
       {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 6}, {4, 6}, {6, 3}}, ""},
      {"unpadded", "chinese", kNi + kHao, 0, 0, nodes({"ni", "hao"}), {"", "", "", "", kNi, kHao},
       {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 3}}, ""},
      {"no words", "english", "", 1, stop | start | jump | trailing | leading, kFixed, {}, {{0, 2}, {3, 1}},
       kStopMessage + kStartMessage + kJumpMessage + kTrailingMessage + kLeadingMessage},
      {"english unpadded", "english", "read the", 0, 0, nodes({"r_eh_d", "r_iy_d", "dh_ah", "dh_iy"}),
       {"", "", "", "", "read", "read", "the", "the"},
       {{0, 2}, {3, 1}, {2, 4}, {2, 5}, {4, 6}, {5, 6}, {4, 7}, {5, 7}, {6, 3}, {7, 3}}, ""},
      {"english padded", "english", "read the", 1, 0, nodes({"r_eh_d", "r_iy_d", "sil", "dh_ah", "dh_iy"}),
       {"", "", "", "", "read", "read", "", "the", "the"},
       {{0, 2}, {3, 1}, {2, 4}, {2, 5}, {4, 6}, {5, 6}, {6, 7}, {6, 8}, {4, 7}, {5, 7}, {4, 8}, {5, 8}, {7, 3}, {8, 3}},
       ""},
      {"skipped middle character", "chinese", kNi + kBad + kHao, 1, 0, nodes({"ni", "sil", "hao"}),
       {"", "", "", "", kNi, "", kHao}, {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 6}, {4, 6}, {6, 3}},
       kSkipped + kNi + kBad + kHao + "\"!\n"},
      {"skipped last character, padded", "chinese", kNi + kHao + kBad, 1, 0, nodes({"ni", "sil", "hao", "sil"}),
       {"", "", "", "", kNi, "", kHao, ""}, {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 6}, {4, 6}, {6, 7}, {7, 3}},
       kSkipped + kNi + kHao + kBad + "\"!\n"},
      {"skipped last character, unpadded", "chinese", kNi + kHao + kBad, 0, 0, nodes({"ni", "hao"}),
       {"", "", "", "", kNi, kHao}, {{0, 2}, {3, 1}, {2, 4}, {4, 5}, {5, 3}}, kSkipped + kNi + kHao + kBad + "\"!\n"},
      {"skipped first character", "chinese", kBad + kNi, 1, 0, nodes({"ni"}), {"", "", "", "", kNi},
       {{0, 2}, {3, 1}, {2, 4}, {4, 3}}, kSkipped + kBad + kNi + "\"!\n"},
      {"every character skipped", "chinese", kBad, 1, 0, kFixed, {}, {{0, 2}, {3, 1}}, kSkipped + kBad + "\"!\n"},
  };
  // Both the raw and the normalized list hold the same single text.
  for (const sausageCase& c : cases) {
    textClass text;
    text.m_txtVs = {c.text};
    text.m_txtVsNormalized = {c.text};
    recogParam param = withOptions(c.options, c.language);
    param.usePaddedSoftSil = c.padded;
    StdoutCapture out;
    text.text2sausageNet(c.language == "english" ? english : chinese, param);
    EXPECT_EQ(withLineNumbersMasked(out.finish()), c.out) << c.name;
    EXPECT_EQ(text.m_netVs, netLines(values(c.words, c.texts), c.links)) << c.name;
  }
}

// Each text forms its own chain from the shared sil node 2 to the shared sil node 3, with its
// nodes appended in text order. With stop anywhere, every pronunciation node that is not in its
// text's last column also gets a link to 3 (4, 5, 10 and 11). Sil nodes get no such link.
TEST(netgenSausage, SeveralTextsLieSideBySideBetweenTheSharedSilNodes) {
  std::vector<wpaEntry> english =
      sortedEntries({entry("read", {"r_iy_d", "r_eh_d"}), entry("the", {"dh_iy", "dh_ah"}), entry("a", {"ah"})});
  struct Case {
    const char* name;
    int padded, options;
    Strings words, texts;
    Links links;
  } cases[] = {
      {"unpadded", 0, 0,
       {"!NULL", "!NULL", "sil", "sil", "r_eh_d", "r_iy_d", "dh_ah", "dh_iy", "ah", "dh_ah", "dh_iy", "ah"},
       {"", "", "", "", "read", "read", "the", "the", "a", "the", "the", "a"},
       {{0, 2}, {3, 1}, {2, 4}, {2, 5}, {4, 6}, {5, 6}, {4, 7}, {5, 7}, {6, 3}, {7, 3}, {2, 8}, {8, 3}, {2, 9}, {2, 10},
        {9, 11}, {10, 11}, {11, 3}}},
      {"padded, stop anywhere", 1, stop,
       {"!NULL", "!NULL", "sil", "sil", "r_eh_d", "r_iy_d", "sil", "dh_ah", "dh_iy", "ah", "dh_ah", "dh_iy", "sil",
        "ah"},
       {"", "", "", "", "read", "read", "", "the", "the", "a", "the", "the", "", "a"},
       {{0, 2}, {3, 1}, {2, 4}, {2, 5}, {4, 6}, {5, 6}, {6, 7}, {6, 8}, {4, 7}, {5, 7}, {4, 8}, {5, 8}, {7, 3}, {8, 3},
        {2, 9}, {9, 3}, {2, 10}, {2, 11}, {10, 12}, {11, 12}, {12, 13}, {10, 13}, {11, 13}, {13, 3}, {4, 3}, {5, 3},
        {10, 3}, {11, 3}}},
  };
  for (const Case& c : cases) {
    textClass text;
    // Three texts, so several chains are built; "a" makes up a one-column chain by itself.
    text.m_txtVs = text.m_txtVsNormalized = {"read the", "a", "the a"};
    recogParam param = withOptions(c.options, "english");
    param.usePaddedSoftSil = c.padded;
    StdoutCapture out;
    text.text2sausageNet(english, param);
    out.finish();
    EXPECT_EQ(text.m_netVs, netLines(values(c.words, c.texts), c.links)) << c.name;
  }
}

// Each action must fail with the given message (line numbers masked) and leave m_netVs empty. The
// 5000-item path pushes the forward-jump link count over its limit.
TEST(netgenFailures, FatalMessages) {
  std::string longPath = "w0";
  for (int i = 1; i < 5000; ++i) longPath += "-w" + std::to_string(i);
  struct Case {
    const char* name;
    std::function<void(textClass&)> action;
    std::string message;
  } cases[] = {
      {"no paths", [](textClass& t) { t.sylVs2treeNet(withOptions(0), 0, 0, 1); },
       "Error: m_sylVs.size()=0 at line # of file lib\\text!"},
      {"no text for a sausage",
       [](textClass& t) {
         t.m_txtVs = t.m_txtVsNormalized = {};
         t.text2sausageNet({entry("a", {"a"})}, withOptions(0, "english"));
       },
       "Error: m_txtVs.size()=!1, which cannot be transformed into sausage net at line # of file lib\\text!"},
      {"missing english word",
       [](textClass& t) {
         t.m_txtVs = t.m_txtVsNormalized = {"a dog"};
         t.text2sausageNet({entry("a", {"a"})}, withOptions(0, "english"));
       },
       "Error: Found no pronunciation entry for dog. Please add the pronunciation to wpaAddendaFile. (line # of file "
       "lib\\text)"},
      {"english word without pronunciations",
       [](textClass& t) {
         t.m_txtVs = t.m_txtVsNormalized = {"a"};
         t.text2sausageNet({entry("a", {})}, withOptions(0, "english"));
       },
       "Error: Found no pronunciation entry for a. Please add the pronunciation to wpaAddendaFile. (line # of file "
       "lib\\text)"},
      {"japanese sausage",
       [](textClass& t) {
         t.m_txtVs = t.m_txtVsNormalized = {"a"};
         t.text2sausageNet({entry("a", {"a"})}, withOptions(0, "japanese"));
       },
       "Error: Sausage net is not supported for language japanese (line # of file lib\\text)"},
      {"forward jump past the link limit",
       [&](textClass& t) {
         t.m_sylVs = {longPath + "\t0"};
         t.sylVs2treeNet(withOptions(jump), 0, 0, 1);
       },
       "Error: The generated net would have 12502503 links, over the limit of 10000000 (forward jump). (line # of file "
       "lib\\text)"},
  };
  for (const Case& c : cases) {
    textClass text;
    fatalOutcome outcome = fatalOutcomeOf([&] { c.action(text); });
    EXPECT_EQ(withLineNumbersMasked(outcome.message), c.message) << c.name;
    EXPECT_TRUE(text.m_netVs.empty()) << c.name;
  }
}

// A dictionary of every word that the net's nodes name, so that the net text reads.
dictClass dictionaryOf(const Strings& netVs) {
  // Reads only "I=" node lines. The word is the text after "W=" up to the first '@', so a W= field
  // "ni@-1@" gives "ni". !NULL is skipped and sil is always added.
  Strings words;
  for (const std::string& line : netVs) {
    if (!line.starts_with("I=")) continue;
    std::string word = line.substr(line.find("W=") + 2);
    word.erase(word.find('@'));
    if (word != "!NULL") words.push_back(word);
  }
  words.push_back("sil");
  strVecSortUnique(words);
  dictClass dict;
  // Each word gets the single pronunciation {0}, which is enough for netVsRead to accept the node.
  for (const std::string& word : words) dict.m_pronDict.push_back({word, {0}});
  return dict;
}

netClass parsed(const textClass& text) {
  dictClass dict = dictionaryOf(text.m_netVs);
  netClass net;
  net.netVsRead(text.m_netVs, dict);
  return net;
}

// Duplicate routes collapse here, so the tests that need "exactly once" also compare the route
// counts.
WordSet asSet(const Strings& routes) { return WordSet(routes.begin(), routes.end()); }

std::string joined(const Strings& items) {
  std::string s;
  strVecJoin(items, "-", s);
  return s;
}

Strings itemsOf(const std::string& canonical) {
  Strings items;
  // An empty canonical path gives no items rather than one empty item.
  if (!canonical.empty()) strSplit(canonical, '-', items, 0);
  return items;
}

// Random lines over a small alphabet (Big5 items and items that sort around "-" included),
// with shared prefixes, prefix paths, duplicates and empty items.
Strings randomSylVs(std::mt19937& random) {
  // Besides plain letters, there are Big5 items and items that end in '#' or '.'.
  const Strings kItems = {"a", "b", "ab", "b#", "b.", kNi, kHao, "ni", "hao"};
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<Strings> paths;
  size_t count = 1 + pick(6);
  for (size_t p = 0; p < count; ++p) {
    Strings items;
    // Half the time a path starts with a prefix (one item up to all of them) of an earlier path,
    // so prefix paths and whole copies both occur.
    if (!paths.empty() && pick(2) == 0) {
      const Strings& other = paths[pick(paths.size())];
      items.assign(other.begin(), other.begin() + static_cast<long>(1 + pick(other.size())));
    }
    size_t extra = pick(4);
    // Adds 0 to 3 items, and keeps adding until the path has at least one.
    for (size_t k = 0; k < extra || items.empty(); ++k) items.push_back(kItems[pick(kItems.size())]);
    paths.push_back(items);
  }
  Strings lines;
  for (size_t p = 0; p < paths.size(); ++p) {
    std::string path = joined(paths[p]);
    // Inserts "-" at the first '-' (or at the front), so "a-b" becomes "a--b" and "a" becomes
    // "-a".
    if (pick(4) == 0) path.insert(path.find('-') == std::string::npos ? 0 : path.find('-'), "-");  // an empty item
    lines.push_back(path + "\t" + std::to_string(p));
    // A duplicate line keeps the same index.
    if (pick(4) == 0) lines.push_back(lines.back());
  }
  return lines;
}

Strings canonicalPaths(const Strings& sylVs) {
  Strings paths;
  std::string canonical;
  for (const std::string& line : sylVs) {
    canonicalSylPath(sylLinePath(line), canonical);
    paths.push_back(canonical);
  }
  return paths;
}

// sil-x-sil, with the leading and trailing sil optional as asked.
void addFramed(const Strings& items, bool silNodes, bool leadOptional, bool trailOptional, WordSet& out) {
  // An empty piece adds no route.
  if (items.empty()) return;
  std::string core = joined(items);
  if (!silNodes) {
    out.insert(core);
    return;
  }
  out.insert("sil-" + core + "-sil");
  if (leadOptional) out.insert(core + "-sil");
  if (trailOptional) out.insert("sil-" + core);
  if (leadOptional && trailOptional) out.insert(core);
}

// For each canonical path, a contiguous piece items[b, e) is a route only if it starts at the
// path's start (or start is on) and ends at the path's end (or stop is on). For example, a-b-c
// with stop gives a, a-b and a-b-c, each framed by sil as addFramed decides. Jump is left out here
// and tested on single paths below.
TEST(netgenRoutes, TreeRoutesFollowTheOptions) {
  std::mt19937 random(20261214);
  for (int round = 0; round < 60; ++round) {
    Strings sylVs = randomSylVs(random);
    Strings paths = canonicalPaths(sylVs);
    for (int silNodes : {0, 1}) {
      for (int options : {0, stop, start, stop | start, trailing, leading, trailing | leading, stop | trailing}) {
        textClass text;
        text.m_sylVs = sylVs;
        StdoutCapture quiet;
        text.sylVs2treeNet(withOptions(options), 0, 0, silNodes);
        quiet.finish();
        netClass net = parsed(text);
        // netShapeProblem returns an empty string when the parsed net has no problem.
        ASSERT_EQ(netShapeProblem(net), "") << round;
        Strings routes = netRoutes(net);
        bool optionalTrail = (options & trailing) != 0;
        bool optionalLead = (options & leading) != 0;
        WordSet expected;
        for (const std::string& path : paths) {
          Strings items = itemsOf(path);
          size_t n = items.size();
          for (size_t b = 0; b < n; ++b) {
            for (size_t e = b + 1; e <= n; ++e) {
              bool fromStart = b == 0 || (options & start) != 0;
              bool toEnd = e == n || (options & stop) != 0;
              if (!fromStart || !toEnd) continue;
              Strings piece(items.begin() + static_cast<long>(b), items.begin() + static_cast<long>(e));
              addFramed(piece, silNodes != 0, optionalLead, optionalTrail, expected);
            }
          }
        }
        EXPECT_EQ(asSet(routes), expected) << "round " << round << " options " << options << " sil " << silNodes;
        // With no options, shared prefixes, duplicate lines and empty items must still give each
        // route only once.
        if (options == 0) {
          // Each path by exactly one route.
          EXPECT_EQ(routes.size(), expected.size()) << "round " << round;
        }
      }
    }
  }
}

// Every subsequence of items that keeps the first and last (or, with both ends open, any
// non-empty one).
WordSet subsequences(const Strings& items, bool openEnds) {
  WordSet result;
  size_t n = items.size();
  // A bit mask over the n items (n stays below 32 here), with bit k meaning item k is kept. For
  // a-b-c with closed ends, this gives a-c and a-b-c.
  for (unsigned mask = 1; mask < (1u << n); ++mask) {
    if (!openEnds && (!(mask & 1u) || !(mask & (1u << (n - 1))))) continue;
    Strings chosen;
    for (size_t k = 0; k < n; ++k) {
      if (mask & (1u << k)) chosen.push_back(items[k]);
    }
    result.insert("sil-" + joined(chosen) + "-sil");
  }
  return result;
}

// A soft sil may sit in each gap between adjacent items, giving 2^(n-1) routes, each found once.
// Forward jump lets any item be skipped while the first and last are kept; with stop and start
// also on, both ends may be skipped too.
TEST(netgenRoutes, SoftSilAndForwardJumpOnOnePath) {
  std::mt19937 random(7);
  const Strings kItems = {"a", "b", "c", kNi, kHao};
  for (int round = 0; round < 30; ++round) {
    Strings items;
    size_t n = 1 + random() % 5;
    for (size_t k = 0; k < n; ++k) items.push_back(kItems[random() % kItems.size()]);
    std::string line = joined(items) + "\t0";

    textClass soft;
    soft.m_sylVs = {line};
    soft.sylVs2treeNet(withOptions(0), 0, 1, 1);
    netClass softNet = parsed(soft);
    ASSERT_EQ(netShapeProblem(softNet), "");
    WordSet withSils;
    // Bit k-1 puts a sil before item k, so three items give four routes.
    for (unsigned mask = 0; mask < (1u << (n - 1)); ++mask) {
      std::string route = "sil-" + items[0];
      for (size_t k = 1; k < n; ++k) route += ((mask & (1u << (k - 1))) ? "-sil-" : "-") + items[k];
      withSils.insert(route + "-sil");
    }
    Strings softRoutes = netRoutes(softNet);
    EXPECT_EQ(asSet(softRoutes), withSils) << line;
    EXPECT_EQ(softRoutes.size(), withSils.size()) << line;

    for (int options : {jump, jump | stop | start}) {
      textClass jumped;
      jumped.m_sylVs = {line};
      StdoutCapture quiet;
      jumped.sylVs2treeNet(withOptions(options), 0, 0, 1);
      quiet.finish();
      netClass net = parsed(jumped);
      ASSERT_EQ(netShapeProblem(net), "");
      EXPECT_EQ(asSet(netRoutes(net)), subsequences(items, options != jump)) << line;
    }
  }
}

// Each word is a column of its sorted, distinct pronunciations, so the routes are all combinations
// taken column by column, starting from "sil". When padded, each word after the first may have an
// optional sil before it. Duplicate random pronunciations are removed with strVecSortUnique, in
// the same way the net keeps one node per pronunciation.
TEST(netgenRoutes, SausageRoutesAreTheProductOfItsColumns) {
  std::mt19937 random(11);
  const Strings kPronunciations = {"a", "b", "c", "d"};
  for (int round = 0; round < 30; ++round) {
    std::vector<wpaEntry> entries;
    std::vector<Strings> columns;
    std::string text;
    size_t wordNum = 1 + random() % 4;
    for (size_t w = 0; w < wordNum; ++w) {
      std::string word = "w" + std::to_string(w);
      Strings pa;
      size_t paNum = 1 + random() % 3;
      for (size_t k = 0; k < paNum; ++k) pa.push_back(kPronunciations[random() % kPronunciations.size()]);
      entries.push_back(entry(word, pa));
      Strings column = pa;
      strVecSortUnique(column);
      columns.push_back(column);
      text += (w > 0 ? " " : "") + word;
    }
    for (int padded : {0, 1}) {
      textClass sausage;
      sausage.m_txtVs = sausage.m_txtVsNormalized = {text};
      recogParam param = withOptions(0, "english");
      param.usePaddedSoftSil = padded;
      sausage.text2sausageNet(entries, param);
      netClass net = parsed(sausage);
      ASSERT_EQ(netShapeProblem(net), "");
      WordSet expected{"sil"};
      for (size_t w = 0; w < columns.size(); ++w) {
        WordSet next;
        for (const std::string& prefix : expected) {
          for (const std::string& pa : columns[w]) {
            next.insert(prefix + "-" + pa);
            if (padded && w > 0) next.insert(prefix + "-sil-" + pa);
          }
        }
        expected.swap(next);
      }
      WordSet framed;
      // Every route ends with the trailing sil.
      for (const std::string& route : expected) framed.insert(route + "-sil");
      EXPECT_EQ(asSet(netRoutes(net)), framed) << text << " padded " << padded;
    }
  }
}

// With fillers on, simple routes through the net are only the keyword paths.
TEST(netgenRoutes, FillerLoopsKeepTheKeywordsAlone) {
  textClass text;
  text.m_sylVs = {"ni-hao\t0", "ma\t1"};
  text.sylVs2treeNet(withOptions(0), 1, 0, 0);
  netClass net = parsed(text);
  EXPECT_EQ(netShapeProblem(net), "");
  EXPECT_EQ(asSet(netRoutes(net)), (WordSet{"ni-hao", "ma"}));
}

TEST(netgenRoutes, NetworkxFindsTheSameRoutes) {
  REQUIRE_TOOL("networkx");
  ScratchDir dir;
  std::vector<std::string> files;
  std::vector<WordSet> ours;
  auto write = [&](const Strings& sylVs, int fillers, int softSil, int options) {
    textClass text;
    text.m_sylVs = sylVs;
    StdoutCapture quiet;
    text.sylVs2treeNet(withOptions(options), fillers, softSil, 1);
    quiet.finish();
    netClass net = parsed(text);
    files.push_back(dir.file("net" + std::to_string(files.size()) + ".net"));
    net.netPrint(files.back().c_str());
    ours.push_back(asSet(netRoutes(net)));
  };
  std::mt19937 random(3);
  std::vector<std::pair<size_t, Strings>> keywordNets;
  for (int round = 0; round < 6; ++round) {
    Strings sylVs = randomSylVs(random);
    for (int options : {0, stop | start, trailing | leading}) write(sylVs, 0, 0, options);
    // files.size() before the next write is the index of the filler net, both in files and in
    // ours.
    keywordNets.emplace_back(files.size(), canonicalPaths(sylVs));
    write(sylVs, 1, 0, 0);
  }
  // The forward jump over one short path, with and without soft sils.
  for (int softSil : {0, 1}) write({"a-b-" + kNi + "-c\t0"}, 0, softSil, jump | stop | start | trailing | leading);

  std::vector<std::string> command = {python3Path(), projectRoot() + "/tests/support/net_paths.py"};
  command.insert(command.end(), files.begin(), files.end());
  ProcessResult result = runProcess(command);
  // A nonzero status shows the script's stderr.
  ASSERT_EQ(result.status, 0) << result.err;
  for (size_t i = 0; i < files.size(); ++i) {
    Strings lines;
    strSplit(readFile(files[i] + ".routes"), '\n', lines, 0);
    strVecRemoveEmpty(lines);
    EXPECT_EQ(asSet(lines), ours[i]) << files[i];
  }
  // Simple routes never enter a filler loop: what is left are the keyword paths.
  for (const auto& [index, paths] : keywordNets) EXPECT_EQ(ours[index], asSet(paths)) << files[index];
}

}  // namespace
