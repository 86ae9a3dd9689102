/*
 * Tests the parts of mlfClass that work without a search. It checks the start values, then
 * labFileRead on label files, covering frame conversion, word and phone lines, comments, line
 * ends, refusals and the bound against the feature frames. It also checks how setNodeText hands
 * out words by language, and shiftFrames. Results are flattened into labNode values, so a whole
 * read can be compared with one EXPECT_EQ and printed on failure. The fixture writes each case to
 * its own numbered file in a scratch directory.
 */
#include "mlf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <utility>

#include "mlfTestUtil.h"
#include "testSupport.h"

using namespace testsupport;
using Strings = std::vector<std::string>;

namespace {

// A node of a label-read result: name, frames and its phones as (name, begin, end).
struct labNode {
  std::string name;
  int begin;
  int end;
  std::vector<std::tuple<std::string, int, int>> phones;
};

// Copies names and frames only. Scores and model indices are checked by separate tests.
std::vector<labNode> labNodes(const mlfClass& result) {
  std::vector<labNode> nodes;
  for (const mlfNode& node : result.m_node) {
    labNode& n = nodes.emplace_back(labNode{node.name, node.begin, node.end, {}});
    for (const mlfPhone& phone : node.phone) n.phones.emplace_back(phone.name, phone.begin, phone.end);
  }
  return nodes;
}

// Two labNodes are equal when the name, frames and whole phone tuple list all match.
bool operator==(const labNode& a, const labNode& b) {
  return a.name == b.name && a.begin == b.begin && a.end == b.end && a.phones == b.phones;
}

void PrintTo(const labNode& n, std::ostream* os) {
  *os << n.name << " " << n.begin << "-" << n.end << " [";
  for (const auto& [name, begin, end] : n.phones) *os << " " << name << " " << begin << "-" << end;
  *os << " ]";
}

// Builds a node with only a name and a text set, leaving every other field at its start value.
mlfNode namedNode(const std::string& name, const std::string& text = "") {
  mlfNode node;
  node.name = name;
  node.text = text;
  return node;
}

// Collects the node texts in node order.
Strings nodeTexts(const mlfClass& result) {
  Strings texts;
  for (const mlfNode& node : result.m_node) texts.push_back(node.text);
  return texts;
}

class mlfLabFileTest : public ::testing::Test {
 protected:
  std::string labFile(const std::string& bytes) {
    // The running count gives every file its own name, so several cases in one test never
    // overwrite each other.
    std::string path = m_dir.file("input" + std::to_string(m_count++) + ".lab");
    writeFile(path, bytes);
    return path;
  }

  ScratchDir m_dir;
  int m_count = 0;
};

}  // namespace

// A new result has no nodes, m_actualSylNum is -1, and there is no error. Phones start with model
// index -1 and are not pitched.
TEST(mlfClassTest, StartValues) {
  mlfClass result;
  EXPECT_TRUE(result.m_node.empty());
  EXPECT_EQ(result.m_actualSylNum, -1);
  EXPECT_EQ(result.m_error, 0);
  EXPECT_EQ(result.m_errorMessage, "");
  EXPECT_TRUE(result.m_discountOccurrence.empty());
  EXPECT_TRUE(result.m_discountRatio.empty());
  EXPECT_TRUE(result.m_path.empty() && result.m_tone.empty() && result.m_mpa.empty() && result.m_hanYu.empty() &&
              result.m_kdx.empty());
  EXPECT_TRUE(result.m_textIndex.empty() && result.m_text.empty());
  EXPECT_TRUE(result.m_sylItem.empty() && result.m_textItem.empty());
  EXPECT_TRUE(result.m_eps.empty() && result.m_phoneRank2scoreParam.empty() && result.m_warningMessage.empty());

  expectUnscored(mlfNode());
  mlfPhone phone;
  expectUnscored(phone);
  EXPECT_EQ(phone.modelIndex, -1);
  EXPECT_FALSE(phone.pitched);
}

// Times are counted in units of 100000 per frame. A phone's begin is start / 100000 and its end is
// end / 100000 - 1, so 300000 to 500000 gives frames 3 to 4. A line with a fifth field starts a
// word node, and a line of four fields adds a phone to the current word. The node begins with its
// first phone and ends with its last phone.
TEST_F(mlfLabFileTest, ReadsNodesAndPhones) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<labNode> nodes;
  } cases[] = {
      {"a node and a phone that follows it",
       "0 300000 sil -120.5 sil\n300000 500000 a+b -200\n",
       {{"sil", 0, 4, {{"sil", 0, 2}, {"a+b", 3, 4}}}}},
      {"two nodes",
       "0 100000 sil -1 sil\n100000 300000 k -2 cat\n300000 600000 ae -3\n",
       {{"sil", 0, 0, {{"sil", 0, 0}}}, {"cat", 1, 5, {{"k", 1, 2}, {"ae", 3, 5}}}}},
      // As awk '{print $1,$2,$3,$4,$5}' writes a line of four: the blank is no fifth field.
      {"four fields and a trailing blank", "0 200000 a -1 w\n200000 400000 b -1 \n",
       {{"w", 0, 3, {{"a", 0, 1}, {"b", 2, 3}}}}},
      {"blanks and TABs after the word", "0 200000 a -1 w  \t\n200000 400000 b -1\t\r\n",
       {{"w", 0, 3, {{"a", 0, 1}, {"b", 2, 3}}}}},
      {"comments and empty lines", "%head\n\n0 200000 a -1 w\n%0 1 x -1\n\n200000 400000 b -1\n",
       {{"w", 0, 3, {{"a", 0, 1}, {"b", 2, 3}}}}},
      {"CR LF line ends", "0 300000 sil -120.5 sil\r\n300000 500000 a+b -200\r\n",
       {{"sil", 0, 4, {{"sil", 0, 2}, {"a+b", 3, 4}}}}},
      {"a sixth field is ignored", "0 200000 a -1 w extra more\n", {{"w", 0, 1, {{"a", 0, 1}}}}},
      {"start equal to end", "0 200000 a -1 w\n200000 200000 sp -1 sp\n200000 400000 b -1 v\n",
       {{"w", 0, 1, {{"a", 0, 1}}}, {"sp", 2, 1, {{"sp", 2, 1}}}, {"v", 2, 3, {{"b", 2, 3}}}}},
      {"a word of two empty phones spans the frames between them",
       "0 100000 sil -1 sil\n100000 100000 a -1 w\n400000 400000 b -1\n",
       {{"sil", 0, 0, {{"sil", 0, 0}}}, {"w", 1, 3, {{"a", 1, 0}, {"b", 4, 3}}}}},
      {"times are truncated", "150000 299999 a -1 w\n", {{"w", 1, 1, {{"a", 1, 1}}}}},
      {"a phone that starts with the phone before and ends sooner", "0 200000 a -1 w\n0 100000 b -1\n",
       {{"w", 0, 0, {{"a", 0, 1}, {"b", 0, 0}}}}},
      {"times beyond 32 bits", "3000000000 3000100000 a -1 w\n", {{"w", 30000, 30000, {{"a", 30000, 30000}}}}},
      {"the last int frame", "214748364700000 214748364800000 a -1 w\n",
       {{"w", 2147483647, 2147483647, {{"a", 2147483647, 2147483647}}}}},
      {"a plus sign", "+0 +100000 a +1.5 w\n", {{"w", 0, 0, {{"a", 0, 0}}}}},
      {"times are read up to their first non-digit", "3000000.0 5000000.9 a -1 w\n5000000x 6000000abc b -1\n",
       {{"w", 30, 59, {{"a", 30, 49}, {"b", 50, 59}}}}},
      {"a time without leading digits is 0", " 100000 a -1 w\nx 300000 b -1\n",
       {{"w", 0, 2, {{"a", 0, 0}, {"b", 0, 2}}}}},
      {"scores are read up to their first non-number", "0 100000 a -1.5x w\n100000 200000 b x\n",
       {{"w", 0, 1, {{"a", 0, 0}, {"b", 1, 1}}}}},
  };
  // A stale node is loaded first so each case also shows that reading replaces what was there.
  for (const Case& c : cases) {
    mlfClass result;
    result.m_node = {namedNode("stale")};
    result.labFileRead(labFile(c.bytes).c_str());
    EXPECT_EQ(labNodes(result), c.nodes) << c.what;
  }
}

// Every line after the first lacks a word field, so all six phones go to one node, which is left
// without text. Label phones get no model index.
TEST_F(mlfLabFileTest, PhoneValues) {
  mlfClass result;
  // Scores read as atof reads them: up to the first character that ends the number, 0 without one.
  result.labFileRead(labFile("0 300000 sil -120.5 sil\n300000 500000 a+b -2e2\n500000 600000 c 7\n"
                             "600000 700000 d -1.5x\n700000 800000 e x\n800000 900000 f 0x10\n")
                         .c_str());
  // A single node, because only the first line names a word.
  ASSERT_EQ(result.m_node.size(), 1u);
  const mlfNode& node = result.m_node[0];
  EXPECT_EQ(node.text, "");
  expectUnscored(node);
  // Each value comes from the score field of the matching line: 0x10 reads as 16, "x" reads as 0,
  // and "-1.5x" stops at the x.
  const float scores[] = {-120.5f, -200.0f, 7.0f, -1.5f, 0.0f, 16.0f};
  ASSERT_EQ(node.phone.size(), std::size(scores));
  for (size_t i = 0; i < std::size(scores); ++i) {
    EXPECT_EQ(node.phone[i].cumLogLike, scores[i]);
    EXPECT_EQ(node.phone[i].modelIndex, -1);
  }
}

// "92233720368546" is (2^63 - 1) / 100000 - 1, so a time too long for 64 bits is read as the
// 64-bit maximum before the frame check. "1e39" is refused because it exceeds float even though a
// double holds it.
TEST_F(mlfLabFileTest, RefusesMalformedLines) {
  struct Case {
    std::string line;
    std::string problem;
  } cases[] = {
      {"0 100000 a", "Fewer than four fields"},
      {"0 100000 a -1", "A phone line before the first word line"},
      {"0 100000 a -1 ", "A phone line before the first word line"},
      // An empty score before a trailing blank is no field either.
      {"0 100000 a  ", "Fewer than four fields"},
      {"0 99999999999999999999 a -1 w",
       "The end time 99999999999999999999 gives frame 92233720368546, beyond 2147483647"},
      {"-5 100000 a -1 w", "The start time -5 is negative"},
      {"0 -1.5 a -1 w", "The end time -1.5 is negative"},
      {"0 -100000 a -1 w", "The end time -100000 is negative"},
      {"200000 100000 a -1 w", "The end time 100000 is before the start time 200000"},
      {"0 1000000000000000 a -1 w", "The end time 1000000000000000 gives frame 9999999999, beyond 2147483647"},
      {"1000000000000000 1000000000000000 a -1 w",
       "The start time 1000000000000000 gives frame 10000000000, beyond 2147483647"},
      {"0 100000 a nan w", "The score \"nan\" is not a finite number"},
      {"0 100000 a -inf w", "The score \"-inf\" is not a finite number"},
      {"0 100000 a 1e999 w", "The score \"1e999\" is not a finite number"},
      {"0 100000 a 1e39 w", "The score \"1e39\" is not a finite number"},
  };
  // Each bad line comes after a comment and ends in CR LF, with a sound line after it. The message
  // must quote the line without its CR, and reading stops at the bad line.
  for (const Case& c : cases) {
    std::string path = labFile("%comment\n" + c.line + "\r\n0 100000 a -1 w\n");
    mlfClass result;
    EXPECT_EQ(mlfFatal([&] { result.labFileRead(path.c_str()); }),
              "Error: " + c.problem + " in the label file \"" + path + "\": \"" + c.line + "\" (line N of lib\\mlf)")
        << c.line;
  }
}

// The second argument 29 is the last feature frame index. An empty phone from frame 30 to 29 is
// accepted, but a phone covering frame 30 is refused. 99999999999 gives end frame 999999 - 1 =
// 999998.
TEST_F(mlfLabFileTest, EveryPhoneLiesWithinTheFeatureFrames) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string refusedLine;  // empty: the file is read
    std::string problem;
  } cases[] = {
      {"an sp end far past the recording", "0 300000 sil -1 sil\n300000 99999999999 sp -1 sp\n",
       "300000 99999999999 sp -1 sp", "The frames 3 to 999998 are not within the feature frames 0 to 29"},
      {"a sil end of 1e14", "0 100000000000000 sil -1 sil\n", "0 100000000000000 sil -1 sil",
       "The frames 0 to 999999999 are not within the feature frames 0 to 29"},
      {"a scored phone one frame too long", "0 300000 sil -1 sil\n300000 3100000 a+b -1 w\n",
       "300000 3100000 a+b -1 w", "The frames 3 to 30 are not within the feature frames 0 to 29"},
      {"a phone after the last frame", "0 3000000 a -1 w\n3000000 3100000 sp -1\n", "3000000 3100000 sp -1",
       "The frames 30 to 30 are not within the feature frames 0 to 29"},
      {"phones up to the last frame", "0 300000 sil -1 sil\n300000 3000000 a+b -1 w\n", "", ""},
      {"an empty phone just after the last frame", "0 3000000 a -1 w\n3000000 3000000 sp -1 sp\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = labFile(c.bytes);
    mlfClass result;
    if (c.refusedLine.empty()) {
      // On a successful read the last node still ends on the end of its last phone.
      result.labFileRead(path.c_str(), 29);
      EXPECT_EQ(result.m_node.back().end, result.m_node.back().phone.back().end);
      continue;
    }
    EXPECT_EQ(mlfFatal([&] { result.labFileRead(path.c_str(), 29); }),
              "Error: " + c.problem + " in the label file \"" + path + "\": \"" + c.refusedLine +
                  "\" (line N of lib\\mlf)");
  }
}

// Raw start times are compared, not frames. In "within one frame" both 350000 and 300000 map to
// frame 3, and the line is still refused.
TEST_F(mlfLabFileTest, EveryPhoneStartsNoEarlierThanThePhoneBefore) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string refusedLine;
    std::string problem;
  } cases[] = {
      {"a word's second phone before its first",
       "6600000 10500000 eight+sil -1 reed\n0 6500000 reed+sil -1\n17500000 20500000 two+sil -1 two\n",
       "0 6500000 reed+sil -1", "The start time 0 is before the start time 6600000 of the phone before"},
      {"a word before the word before, past a comment",
       "300000 500000 a -1 w\n%note\n\n200000 300000 b -1 v\n", "200000 300000 b -1 v",
       "The start time 200000 is before the start time 300000 of the phone before"},
      {"within one frame", "350000 500000 a -1 w\n300000 400000 b -1\n", "300000 400000 b -1",
       "The start time 300000 is before the start time 350000 of the phone before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = labFile(c.bytes);
    mlfClass result;
    EXPECT_EQ(mlfFatal([&] { result.labFileRead(path.c_str()); }),
              "Error: " + c.problem + " in the label file \"" + path + "\": \"" + c.refusedLine +
                  "\" (line N of lib\\mlf)");
  }
}

// A file needs at least one phone whose end is not before its begin. A word spanning frames 1 to 3
// made only of empty phones does not count. The accepted case keeps all three nodes, empty ones
// included.
TEST_F(mlfLabFileTest, EveryFileHoldsAPhoneOfAFrameOrMore) {
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"an empty file", "", true},
      {"comments and blank lines only", "%0 100000 a -1 w\n\n%\n", true},
      {"an empty sil", "0 0 sil -1 sil\n", true},
      {"empty phones only", "0 0 sil -1 sil\n0 0 eight+sil -1 eight\n", true},
      {"a word of two empty phones whose span lasts", "0 0 sil -1 sil\n100000 100000 a+b -1 w\n400000 400000 c+d -1\n",
       true},
      {"one phone of one frame among empty ones", "0 0 sil -1 sil\n0 100000 eight+sil -1 eight\n0 0 sp -1 sp\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = labFile(c.bytes);
    mlfClass result;
    if (!c.refused) {
      result.labFileRead(path.c_str());
      EXPECT_EQ(result.m_node.size(), 3u);
      continue;
    }
    EXPECT_EQ(mlfFatal([&] { result.labFileRead(path.c_str()); }),
              "Error: The label file \"" + path + "\" holds no phone of one frame or more (line N of lib\\mlf)");
  }
}

// The quoted score is cut to 40 characters and the quoted line to 100, so the message keeps its
// source part however long the input is.
TEST_F(mlfLabFileTest, QuotesAreCutSoThatTheSourceStays) {
  std::string line = "0 100000 a " + std::string(2000, '9') + "x w";
  std::string path = labFile(line + "\n");
  mlfClass result;
  EXPECT_EQ(mlfFatal([&] { result.labFileRead(path.c_str()); }),
            "Error: The score \"" + std::string(40, '9') + "\" is not a finite number in the label file \"" + path +
                "\": \"" + line.substr(0, 100) + "\" (line N of lib\\mlf)");
}

// An unopenable file fails in the utility code, before any label parsing.
TEST_F(mlfLabFileTest, MissingFile) {
  std::string path = m_dir.file("missing.lab");
  mlfClass result;
  EXPECT_EQ(mlfFatal([&] { result.labFileRead(path.c_str()); }),
            "Cannot open file " + path + " (line N of lib\\utility)");
}

// Words go to the nodes in order, skipping nodes named exactly sil, sp, filler, fillerC or
// fillerV. English splits on blanks and counts empty words. Chinese takes two bytes per word, so a
// trailing odd byte gives no word, and words beyond the last node are dropped. In start-anywhere
// mode word nodes keep their net texts while filler nodes are still cleared. Languages not listed
// leave every text empty.
TEST(mlfNodeTextTest, GivesTheWordsToTheNodesInOrder) {
  const std::string ni = "\xA7\x41", hao = "\xA6\x6E", ma = "\xB6\xDC";
  struct Case {
    const char* what;
    std::string language;
    int startAnywhere;
    std::string text;
    Strings names;
    Strings expected;
  } cases[] = {
      {"English", "english", 0, "a b", {"sil", "w1", "sp", "w2", "w3", "sil"}, {"", "a", "", "b", "", ""}},
      {"Chinese, five bytes", "chinese", 0, ni + hao + "\xB6", {"ni", "sil", "hau", "ma"}, {ni, "", hao, ""}},
      {"Chinese, more words than nodes", "chinese", 0, ni + hao + ma, {"ni", "hau"}, {ni, hao}},
      {"Japanese", "japanese", 0, "ab", {"a", "fillerC", "b", "c"}, {"X", "", "X", ""}},
      {"another language", "taiwanese", 0, "a b", {"sil", "w1", "w2"}, {"", "", ""}},
      {"the fillers", "english", 0, "a b c d e", {"filler", "fillerC", "fillerV", "sp", "sil", "w"},
       {"", "", "", "", "", "a"}},
      {"whole names only", "english", 0, "a b c d", {"SIL", "sil ", "Sp", "fillerc"}, {"a", "b", "c", "d"}},
      {"empty words count", "english", 0, "a  b", {"w1", "w2", "w3"}, {"a", "", "b"}},
      {"start anywhere keeps the net texts", "english", 1, "a b", {"sil", "w1", "w2"}, {"", "net1", "net2"}},
      {"start anywhere in another language", "taiwanese", 1, "", {"w1", "sp"}, {"net0", ""}},
  };
  for (const Case& c : cases) {
    mlfClass result;
    for (size_t i = 0; i < c.names.size(); ++i) {
      // Each node starts with a distinct net text, so the start-anywhere rows can show which texts
      // survive.
      result.m_node.push_back(namedNode(c.names[i], "net" + std::to_string(i)));
    }
    recogParam param;
    param.language = c.language;
    param.addLink4startAnywhere = c.startAnywhere;
    result.setNodeText(c.text, param);
    EXPECT_EQ(nodeTexts(result), c.expected) << c.what;
  }
}

// shiftFrames adds its argument to the begin and end of every node and phone, including a node
// with no phones. An argument of 0 changes nothing.
TEST(mlfShiftFramesTest, MovesNodesAndPhones) {
  mlfClass result;
  mlfNode node = namedNode("w");
  node.end = 9;
  for (auto [begin, end] : {std::pair{0, 3}, std::pair{4, 9}}) {
    mlfPhone& phone = node.phone.emplace_back();
    phone.begin = begin;
    phone.end = end;
  }
  result.m_node = {node, node};
  result.m_node[1].begin = 10;
  result.m_node[1].end = 10;
  result.m_node[1].phone = {};

  result.shiftFrames(0);
  EXPECT_EQ(labNodes(result), (std::vector<labNode>{{"w", 0, 9, {{"", 0, 3}, {"", 4, 9}}}, {"w", 10, 10, {}}}));
  // The shift applies to the current frames: the first node goes from 0-9 to 12-21 and the second
  // from 10 to 22.
  result.shiftFrames(12);
  EXPECT_EQ(labNodes(result), (std::vector<labNode>{{"w", 12, 21, {{"", 12, 15}, {"", 16, 21}}}, {"w", 22, 22, {}}}));
}
