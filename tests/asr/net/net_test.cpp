/*
 * Tests for netClass. It reads a net as text lines or netb bytes against a pronunciation
 * dictionary, and each node gets a successor list of the word nodes it reaches through null nodes.
 * The tests also cover both writers and round trips through them, filler penalties, and the fatal
 * messages for malformed input. Each test builds a dictionary, feeds lines from netLines/netText
 * or bytes from netbBytes to netVsParse, netbParse or netRead, then compares node fields or the
 * fatal message. Messages are caught by fatalOutcomeOf and compared with line numbers masked, so
 * expected strings read "line #". The fixture gives each test its own scratch directory and a
 * fresh dictionary, which some tests change in place.
 */
#include "net.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "dictNetFixtures.h"
#include "fatalMessage.h"
#include "fileUtil.h"
#include "stringUtil.h"
#include "testSupport.h"

using namespace testsupport;
using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

namespace {

const std::string kNoError;  // what fatalOutcomeOf reports when nothing was thrown

// Turns each LF into CRLF, so output printed to stdout with LF ends can be compared with the same
// net written to a file.
std::string withCrLf(std::string text) {
  strReplaceAll(text, "\n", "\r\n");
  return text;
}

// Turns each CRLF into LF, giving an LF-only copy of a CRLF text to check that both line ends read
// alike.
std::string withLf(std::string text) {
  strReplaceAll(text, "\r\n", "\n");
  return text;
}

// Runs the action and returns its fatal message with line numbers masked; it returns kNoError when
// nothing was thrown, so a successful parse compares equal to kNoError.
std::string errorOf(const std::function<void()>& action) { return withLineNumbersMasked(fatalOutcomeOf(action).message); }

// Words in byte order; "sil" has no model, as in a set without one.
dictClass testDict() {
  dictClass dict;
  // Every entry gets the model {1, 2}; the test only needs the words to exist and their indices to
  // come from pronDictSearch.
  for (const char* word : {"Filler", "a", "b", "ba", "c", "filler", "fillerC", "fillerV", "sil"}) {
    dict.m_pronDict.push_back({word, {1, 2}});
  }
  // Nine entries in all; "sil", the last, gets the model {-1}.
  // ModelIndexRepairTouchesOnlyUsedEntries checks that this becomes {0} once a net uses it.
  dict.m_pronDict.back().modelIndex = {-1};
  return dict;
}

// The index pronDictSearch gives for word, used wherever a test expects the looked-up sylIndex.
int entryOf(const dictClass& dict, const std::string& word) { return dict.pronDictSearch(word); }

// The net's links in order: (source, target) per node, out-links in order.
linkList linksOf(const netClass& net) {
  linkList links;
  for (size_t i = 0; i < net.m_node.size(); ++i) {
    // Flattening the adjacency lists into pairs makes equal lists mean the same links in the same
    // out-link order.
    for (int target : net.m_node[i].outLinks) links.emplace_back(static_cast<int>(i), target);
  }
  return links;
}

// Each node's successors list, in node order.
std::vector<Ints> successorsOf(const netClass& net) {
  std::vector<Ints> all;
  for (const netNode& node : net.m_node) all.push_back(node.successors);
  return all;
}

// Each node's sylIndex, in node order.
Ints sylIndexesOf(const netClass& net) {
  Ints all;
  for (const netNode& node : net.m_node) all.push_back(node.sylIndex);
  return all;
}

// Compares counts, sylIndexes, links and successors. Words and texts are compared only when
// sameWords is true, because a net read back from netb has empty words and texts (see
// NetbRoundTrip).
void expectSameNet(const netClass& actual, const netClass& expected, bool sameWords) {
  EXPECT_EQ(actual.m_nodeNum, expected.m_nodeNum);
  EXPECT_EQ(actual.m_linkNum, expected.m_linkNum);
  EXPECT_EQ(sylIndexesOf(actual), sylIndexesOf(expected));
  EXPECT_EQ(linksOf(actual), linksOf(expected));
  EXPECT_EQ(successorsOf(actual), successorsOf(expected));
  if (!sameWords) return;
  ASSERT_EQ(actual.m_node.size(), expected.m_node.size());
  for (size_t i = 0; i < actual.m_node.size(); ++i) {
    EXPECT_EQ(actual.m_node[i].word, expected.m_node[i].word) << i;
    EXPECT_EQ(actual.m_node[i].text, expected.m_node[i].text) << i;
  }
}

class netTest : public ::testing::Test {
 protected:
  // Writes the bytes to a file in the scratch directory and returns its path, for tests that go
  // through the file readers.
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = m_dir.file(name);
    writeFile(path, bytes);
    return path;
  }

  // Builds text lines from node values and links and parses them against m_dict; a fatal error
  // reaches the caller, usually inside errorOf.
  netClass parse(const Strings& values, const linkList& links) {
    netClass net;
    net.netVsParse(netLines(values, links), m_dict);
    return net;
  }

  ScratchDir m_dir;
  // A fresh dictionary per test, so the tests that edit modelIndex or insert entries affect no
  // other test.
  dictClass m_dict = testDict();
};

// ---------------------------------------------------------------------------------------------
// node values

struct nodeCase {
  // The node's W= value: word, optional @index, optional @text.
  std::string value;
  std::string word;
  int sylIndex;  // -100: the entry of word
  std::string text;
  // kNoError when the parse must succeed; the other fields are then checked.
  std::string error;
};

// Each case is a net of one node and no links.
TEST_F(netTest, NodeValues) {
  const std::string big5Text = "\xA4\x40\xA4\xA4";  // the first character's second byte is '@'
  const std::string notFound = "\" (nodeIndex=0) not found in the pronunciation dictionary. (line # of file lib\\net)\n";
  // In these cases "!NULL", "!null" and "!Null" always give -1, whatever index or text follows,
  // while "!NuLL" is looked up as a word. Text is everything after the second '@', including
  // further '@' characters, with trailing white space cut ("t \t" gives "t"). An index of -1, or
  // none, means a lookup. Any other index must be a whole int with no spaces or tail (4294967296
  // does not fit) and must pass the dictionary range check.
  const std::vector<nodeCase> cases = {
      {"!NULL@-1@", "!NULL", -1, "", kNoError},
      {"!null", "!null", -1, "", kNoError},
      {"!Null@5@x", "!Null", -1, "", kNoError},
      {"!NuLL", "", 0, "", "Error: \"!NuLL" + notFound},
      {"ba@5@x@y", "ba", 5, "x@y", kNoError},
      {"ba@-1@" + big5Text, "ba", -100, big5Text, kNoError},
      {"ba", "ba", -100, "", kNoError},
      {"ba@-1", "ba", -100, "", kNoError},
      {"ba@-1@t \t", "ba", -100, "t", kNoError},
      {"ba@7@", "ba", 7, "", kNoError},  // a given index is not compared with the word
      {"", "", 0, "", "Error: \"" + notFound},
      {"bb@-1@", "", 0, "", "Error: \"bb" + notFound},
      {"ba@x", "", 0, "", "Error: The index \"x\" of node 0 (\"ba\") is not an integer! (line # of file lib\\net)"},
      {"ba@", "", 0, "", "Error: The index \"\" of node 0 (\"ba\") is not an integer! (line # of file lib\\net)"},
      {"ba@@t", "", 0, "", "Error: The index \"\" of node 0 (\"ba\") is not an integer! (line # of file lib\\net)"},
      {"ba@5x@", "", 0, "", "Error: The index \"5x\" of node 0 (\"ba\") is not an integer! (line # of file lib\\net)"},
      {"ba@ 5@", "", 0, "", "Error: The index \" 5\" of node 0 (\"ba\") is not an integer! (line # of file lib\\net)"},
      {"ba@4294967296@", "", 0, "",
       "Error: The index \"4294967296\" of node 0 (\"ba\") is not an integer! (line # of file lib\\net)"},
      {"ba@-2@", "", 0, "", "Error: sylIndex (-2) out of the range of [0, 9]! (line # of file lib\\net)\n"},
      {"ba@9@", "", 0, "", "Error: sylIndex (9) out of the range of [0, 9]! (line # of file lib\\net)\n"},
  };
  for (const nodeCase& c : cases) {
    SCOPED_TRACE(c.value);
    netClass net;
    EXPECT_EQ(errorOf([&] { net = parse({c.value}, {}); }), c.error);
    // A failed parse leaves nothing to compare.
    if (c.error != kNoError) continue;
    ASSERT_EQ(net.m_node.size(), 1u);
    EXPECT_EQ(net.m_node[0].word, c.word);
    // -100 in the table stands for the looked-up entry, so the expectation follows the
    // dictionary's order.
    EXPECT_EQ(net.m_node[0].sylIndex, c.sylIndex == -100 ? entryOf(m_dict, c.word) : c.sylIndex);
    EXPECT_EQ(net.m_node[0].text, c.text);
  }
}

TEST_F(netTest, OtherNullSpellingsAreWords) {
  // Inserting "!NuLL" at the front shifts every other entry up by one; "!NuLL" itself becomes
  // entry 0.
  m_dict.m_pronDict.insert(m_dict.m_pronDict.begin(), {"!NuLL", {3}});
  netClass net = parse({"!NuLL@-1@", "!NULL"}, {});
  EXPECT_EQ(net.m_node[0].sylIndex, 0);
  EXPECT_EQ(net.m_node[1].sylIndex, -1);
}

// ---------------------------------------------------------------------------------------------
// successors

struct successorCase {
  const char* name;
  Strings values;
  linkList links;
  std::vector<Ints> successors;
};

// Successors list the word nodes reached through chains of null nodes; a null node with no
// out-links, such as end node 1, adds nothing. A word reached by two null paths is listed twice
// ({3, 3}). Direct targets and expanded nulls keep link order: node 0 links to 2, 3 and 6, and
// node 3 expands to 4 and 5, giving {2, 4, 5, 6}. In "nested nulls" node 2 gives 5 and 4 through
// node 3, then 4 directly: {5, 4, 4}. Word nodes get successors too: node 3 ("c") reaches itself
// through null node 2.
TEST_F(netTest, SuccessorsPassThroughNullNodes) {
  const std::string null = "!NULL@-1@";
  const std::vector<successorCase> cases = {
      {"one null on the way", {null, null, null, "c"}, {{0, 2}, {2, 3}, {3, 1}}, {{3}, {}, {3}, {}}},
      {"two null paths", {null, null, null, "c", null}, {{0, 2}, {2, 3}, {3, 1}, {0, 4}, {4, 3}},
       {{3, 3}, {}, {3}, {}, {3}}},
      {"order of direct and null targets", {null, null, "a", null, "b", "c", "ba"},
       {{0, 2}, {0, 3}, {3, 4}, {3, 5}, {0, 6}, {2, 1}, {4, 1}, {5, 1}, {6, 1}},
       {{2, 4, 5, 6}, {}, {}, {4, 5}, {}, {}, {}}},
      {"nested nulls", {null, null, null, null, "a", "b"}, {{0, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 4}, {5, 1}, {4, 1}},
       {{5, 4, 4}, {}, {5, 4, 4}, {5, 4}, {}, {}}},
      {"loop on a word", {null, null, "c"}, {{0, 2}, {2, 2}, {2, 1}}, {{2}, {}, {2}}},
      {"word loop through a null junction", {null, null, null, "c"}, {{0, 2}, {2, 3}, {3, 2}, {2, 1}},
       {{3}, {}, {3}, {3}}},
  };
  for (const successorCase& c : cases) {
    SCOPED_TRACE(c.name);
    netClass net = parse(c.values, c.links);
    EXPECT_EQ(successorsOf(net), c.successors);
  }
}

TEST_F(netTest, LongNullChainUsesNoRecursion) {
  // Node 0 through node 100000 are null and node 100001 is the word "c". Each node links to the
  // next, so node 0's only successor is 100001, reached across 100000 null nodes.
  const int chain = 100000;
  Strings values(static_cast<size_t>(chain) + 2, "!NULL@-1@");
  values.back() = "c@-1@";
  linkList links;
  for (int i = 0; i + 1 < static_cast<int>(values.size()); ++i) links.emplace_back(i, i + 1);
  netClass net = parse(values, links);
  EXPECT_EQ(net.m_node[0].successors, Ints{chain + 1});
  EXPECT_EQ(net.maxSuccessorNum(), 1);
}

// The cycle 2-3-2 is reached from node 0; the self-loop on node 2 in the second net is reached
// from nowhere and is still found.
TEST_F(netTest, NullCyclesAreFatal) {
  const std::string null = "!NULL@-1@";
  EXPECT_EQ(errorOf([&] { parse({null, null, null, null}, {{0, 2}, {2, 3}, {3, 2}}); }),
            "Error: Cycle of null nodes through node 2! (line # of file lib\\net)");
  EXPECT_EQ(errorOf([&] { parse({null, null, null}, {{2, 2}}); }),
            "Error: Cycle of null nodes through node 2! (line # of file lib\\net)");
  // Far from the start as well: the successors of every node are computed.
  EXPECT_EQ(errorOf([&] { parse({null, null, "a", null, null}, {{0, 2}, {2, 1}, {3, 4}, {4, 3}}); }),
            "Error: Cycle of null nodes through node 3! (line # of file lib\\net)");
}

// Each diamond doubles the copies of "c" in the junction's successor list, so 40 diamonds would
// need 2^40 entries. The message shows the parse stops at the 10000000 limit instead.
TEST_F(netTest, BranchingNullChainsStopAtTheLimit) {
  // 40 diamonds of null nodes double the successor list 40 times.
  Strings values = {"!NULL@-1@", "!NULL@-1@"};
  linkList links;
  int junction = 0;
  for (int d = 0; d < 40; ++d) {
    // The three new nulls are left, left + 1 and next = left + 2; the junction links to both sides
    // and both sides link to next.
    int left = static_cast<int>(values.size());
    int next = left + 2;
    values.insert(values.end(), 3, "!NULL@-1@");
    links.insert(links.end(), {{junction, left}, {junction, left + 1}, {left, next}, {left + 1, next}});
    junction = next;
  }
  values.push_back("c@-1@");
  // The last junction leads to the single word "c".
  links.emplace_back(junction, static_cast<int>(values.size()) - 1);
  std::string error = errorOf([&] { parse(values, links); });
  EXPECT_TRUE(error.starts_with("Error: The successor lists of the net exceed 10000000 entries (at node ")) << error;
}

// Negative model indices of entries used by the net become 0: "a" goes from {-1, 2, -5} to {0, 2,
// 0} and "sil" from {-1} to {0}. "b", which the net does not use, keeps {-1}.
TEST_F(netTest, ModelIndexRepairTouchesOnlyUsedEntries) {
  m_dict.m_pronDict[entryOf(m_dict, "a")].modelIndex = {-1, 2, -5};
  m_dict.m_pronDict[entryOf(m_dict, "b")].modelIndex = {-1};
  parse({"!NULL", "!NULL", "a", "sil"}, {{0, 2}, {2, 3}, {3, 1}});
  EXPECT_EQ(m_dict.m_pronDict[entryOf(m_dict, "a")].modelIndex, (Ints{0, 2, 0}));
  EXPECT_EQ(m_dict.m_pronDict[entryOf(m_dict, "sil")].modelIndex, Ints{0});
  EXPECT_EQ(m_dict.m_pronDict[entryOf(m_dict, "b")].modelIndex, Ints{-1});

  // The same repair through the netb parser, on a fresh dictionary whose node 2 is "sil".
  dictClass fromNetb = testDict();
  netClass net;
  net.netbParse(netbBytes(3, {entryOf(fromNetb, "sil")}, {{0, 2}, {2, 1}}), "x.netb", fromNetb);
  EXPECT_EQ(fromNetb.m_pronDict[entryOf(fromNetb, "sil")].modelIndex, Ints{0});
}

// ---------------------------------------------------------------------------------------------
// round trips

generatedNet smallLoopNet() {
  // A filler-loop net of 60 nodes and 150 links over 5 words, shared by the round-trip and write
  // tests.
  netDescription d;
  d.shape = netShape::fillerLoop;
  d.nodeNum = 60;
  d.linkNum = 150;
  d.wordNum = 5;
  d.rootNum = 6;
  return generateNet(d);
}

dictClass generatedDict(int wordNum) {
  dictClass dict;
  // One entry per generated word, each with the model {0}.
  for (const std::string& word : generatedNetWords(wordNum)) dict.m_pronDict.push_back({word, {0}});
  return dict;
}

TEST_F(netTest, NetTextRoundTrip) {
  dictClass dict = generatedDict(5);
  generatedNet generated = smallLoopNet();
  netClass net;
  net.netVsParse(netLines(generated.nodeValues, generated.links), dict);
  // A text holding '@' and a high byte checks that the reader keeps all of the text after the
  // second '@' as written.
  net.m_node[10].text = "x@\xA4\x40";
  std::string path = m_dir.file("output.net");
  net.netPrint(path.c_str());
  netClass back;
  back.netFileRead(path.c_str(), dict);
  expectSameNet(back, net, true);

  // The same text on standard output, with LF line ends.
  StdoutCapture capture;
  // An empty path prints to standard output instead of a file.
  net.netPrint("");
  std::string printed = capture.finish();
  std::string file = readFile(path);
  // The file uses CRLF and stdout uses LF; otherwise the bytes match.
  EXPECT_EQ(withCrLf(printed), file);
  EXPECT_TRUE(printed.starts_with("VERSION=1.0 (by netClass::netPrint())\nN=60\tL="));
  EXPECT_EQ(printed.find('\r'), std::string::npos);
}

// netb keeps sylIndexes and links but no words or texts, and nodes 0 and 1 come back as "!NULL";
// hence sameWords is false.
TEST_F(netTest, NetbRoundTrip) {
  dictClass dict = testDict();
  const std::string null = "!NULL@-1@";
  netClass net = parse({null, null, "a", "b@-1@t", "c", "ba@7@"}, {{0, 2}, {2, 3}, {2, 4}, {3, 5}, {4, 5}, {5, 1}});
  std::string path = m_dir.file("output.netb");
  net.netbWrite(path.c_str());
  netClass back;
  back.netFileRead(path.c_str(), dict);
  expectSameNet(back, net, false);
  EXPECT_EQ(back.m_node[0].word, "!NULL");
  EXPECT_EQ(back.m_node[1].word, "!NULL");
  // Node 3 was "b@-1@t"; after netb only its sylIndex survives.
  EXPECT_EQ(back.m_node[3].word, "");
  EXPECT_EQ(back.m_node[3].text, "");

  // Printed, node 5 keeps its index without a lookup of its empty word.
  std::string textPath = m_dir.file("back.net");
  back.netPrint(textPath.c_str());
  // A node with an empty word and index 7 prints as W=@7@. Read back, the given index is kept
  // unchecked, as in the "ba@7@" node case.
  EXPECT_NE(readFile(textPath).find("I=5\tW=@7@\r\n"), std::string::npos);
  netClass again;
  again.netFileRead(textPath.c_str(), dict);
  EXPECT_EQ(again.m_node[5].sylIndex, 7);
  expectSameNet(again, net, false);
}

// A full disk (here a file-size limit) ends the run with the file's name.
TEST_F(netTest, WritesPastAFileSizeLimitAreFatal) {
  dictClass dict = generatedDict(5);
  generatedNet generated = smallLoopNet();
  netClass net;
  net.netVsParse(netLines(generated.nodeValues, generated.links), dict);
  const std::string path = m_dir.file("out");
  // The writer label only names the failing row in the test output.
  const struct {
    const char* writer;
    std::function<void()> write;
  } rows[] = {
      {"output.net", [&] { net.netPrint(path.c_str()); }},
      {"output.netb", [&] { net.netbWrite(path.c_str()); }},
  };
  for (const auto& row : rows) {
    // Both writers end with the same "Error in writing <path>" message.
    EXPECT_EQ(withLineNumbersMasked(fatalMessageOnAFullDisk(8, row.write)),
              "Error in writing " + path + " (line # of file lib\\net)")
        << row.writer;
  }
}

TEST_F(netTest, FillerLoopNetThroughNetb) {
  dictClass dict = generatedDict(5);
  generatedNet generated = smallLoopNet();
  netClass net;
  net.netVsParse(netLines(generated.nodeValues, generated.links), dict);
  // In the generated filler-loop net, nodes 2 and 3 are null as well as nodes 0 and 1.
  ASSERT_EQ(net.m_node[2].sylIndex, -1);
  ASSERT_EQ(net.m_node[3].sylIndex, -1);
  std::string path = m_dir.file("loop.NETB");
  net.netbWrite(path.c_str());
  netClass back;
  // netRead picks the netb reader for the upper-case ".NETB" extension as well.
  back.netRead(path.c_str(), dict);
  // These null nodes are not the fixed nodes 0 and 1, yet they come back as "!NULL" from their -1
  // index alone.
  EXPECT_EQ(back.m_node[2].word, "!NULL");
  EXPECT_EQ(back.m_node[3].word, "!NULL");
  expectSameNet(back, net, false);
}

TEST_F(netTest, NetbWriteWarnsAboutWordsAtNodesZeroAndOne) {
  netClass net = parse({"a", "!NULL"}, {{0, 1}});
  std::string path = m_dir.file("odd.netb");
  // The writer only warns, in outcome.out, when node 0 is a word, since netb stores nodes 0 and 1
  // as !NULL.
  fatalOutcome outcome = fatalOutcomeOf([&] { net.netbWrite(path.c_str()); });
  EXPECT_EQ(withLineNumbersMasked(outcome.out), "Warning: Node 0 (\"a\", sylIndex=1) is not a null node, but " + path +
                                     " stores it as !NULL (line # of file lib\\net)\n");
}

TEST_F(netTest, FileReadingEqualsLineReading) {
  // Blank lines, mixed line ends and a missing final newline; the file, LF-copy and line readings
  // must all give the same net.
  const std::string text = "VERSION=1.0\r\n\r\nN=3\tL=2\r\nI=0\tW=!NULL@-1@\r\n\nI=1\tW=!NULL@-1@\r\n"
                           "I=2\tW=ba@-1@t\xA4\x40\r\nJ=0\tS=0\tE=2\r\n\r\nJ=1\tS=2\tE=1";
  std::string crlf = write("crlf.net", text);
  std::string lf = write("lf.NET", withLf(text));
  netClass fromCrlf;
  fromCrlf.netFileRead(crlf.c_str(), m_dict);
  netClass fromLf;
  fromLf.netFileRead(lf.c_str(), m_dict);
  Strings lines;
  strVecRead(crlf.c_str(), lines, 0);
  netClass fromLines;
  fromLines.netVsParse(lines, m_dict);
  expectSameNet(fromCrlf, fromLines, true);
  expectSameNet(fromLf, fromLines, true);
  // Line ends are cut, but the high bytes in the text stay.
  EXPECT_EQ(fromCrlf.m_node[2].text, "t\xA4\x40");
}

TEST_F(netTest, NetbBytesCheckedByOd) {
  REQUIRE_TOOL("od");
  const std::string null = "!NULL@-1@";
  // Links not grouped by source: the writer groups them.
  netClass net = parse({null, null, "a", "c"}, {{0, 2}, {3, 1}, {2, 3}, {0, 3}});
  std::string path = m_dir.file("small.netb");
  net.netbWrite(path.c_str());
  // od prints the file as 4-byte decimal ints: N, L, the sylIndex of each node from 2 to N - 1,
  // then one (source, target) pair per link.
  ProcessResult od = runProcess({"od", "-An", "-t", "d4", "-v", path});
  ASSERT_EQ(od.status, 0) << od.err;
  std::istringstream numbers(od.out);
  Ints values;
  for (int v; numbers >> v;) values.push_back(v);
  // For N = 4 and L = 4, only nodes 2 and 3 are stored ("a", "c"). The links follow grouped by
  // source: (0, 2), (0, 3), (2, 3), (3, 1), although they were given in another order.
  EXPECT_EQ(values, (Ints{4, 4, entryOf(m_dict, "a"), entryOf(m_dict, "c"), 0, 2, 0, 3, 2, 3, 3, 1}));
}

// ---------------------------------------------------------------------------------------------
// penalties and counts

TEST_F(netTest, PenaltiesGoToFillersOnly) {
  // Only node 0 links anywhere; penalties are set per node regardless of links.
  netClass net = parse({"!NULL", "!NULL", "filler", "fillerC", "fillerV", "Filler", "a"}, {{0, 2}});
  net.nodePenaltySet(5);
  std::vector<float> penalties;
  for (const netNode& node : net.m_node) penalties.push_back(node.penalty);
  // "filler", "fillerC" and "fillerV" get the penalty; "Filler", "a" and the null nodes do not, so
  // the match is case-sensitive.
  EXPECT_EQ(penalties, (std::vector<float>{0, 0, 5, 5, 5, 0, 0}));

  std::string path = m_dir.file("fillers.netb");
  net.netbWrite(path.c_str());
  netClass back;
  back.netbRead(path.c_str(), m_dict);
  back.nodePenaltySet(5);
  // After netb the words are empty, so no node is recognised as a filler and every penalty stays
  // 0.
  for (const netNode& node : back.m_node) EXPECT_EQ(node.penalty, 0);
}

TEST_F(netTest, MaxSuccessorNum) {
  // An empty net, default or parsed from no values, has a maximum of 0.
  EXPECT_EQ(netClass().maxSuccessorNum(), 0);
  EXPECT_EQ(parse({}, {}).maxSuccessorNum(), 0);
  // Through null node 4, node 0 has the two successors 2 and 3; no node has more.
  netClass net = parse({"!NULL", "!NULL", "a", "b", "!NULL"}, {{0, 4}, {4, 2}, {4, 3}, {2, 3}, {3, 1}});
  EXPECT_EQ(net.maxSuccessorNum(), 2);
}

// ---------------------------------------------------------------------------------------------
// bounds

struct textBoundCase {
  const char* name;
  Strings lines;
  std::string error;
};

TEST_F(netTest, NetTextBounds) {
  const std::string n = "I=0\tW=!NULL@-1@";
  const std::string countLineError = "\" (netVs[1]) is not N=<int> L=<int>! (line # of file lib\\net)";
  // A text net needs 2 + N + L lines: a first line, the count line at netVs[1], then N node lines
  // and L link lines. "too few lines" gives 4 where 2 + 2 + 1 = 5 are needed. For "huge counts"
  // the sum is 2 + 2147483647 * 2 = 4294967296, more than an int holds, and the message shows it
  // in full.
  const std::vector<textBoundCase> cases = {
      {"empty", {}, "Error: netVs.size()==0! (line # of file lib\\net)"},
      {"no count line", {"VERSION=1.0"}, "Error: netVs has no count line N=<int> L=<int>! (line # of file lib\\net)"},
      {"count without L", {"V", "N=2"}, "Error: The count line \"N=2" + countLineError},
      {"count without white space", {"V", "N=2L=1"}, "Error: The count line \"N=2L=1" + countLineError},
      {"counts swapped", {"V", "L=1\tN=2"}, "Error: The count line \"L=1\tN=2" + countLineError},
      {"count not a number", {"V", "N=2\tL=x"}, "Error: The count line \"N=2\tL=x" + countLineError},
      {"count with a tail", {"V", "N=2 L=1 x"}, "Error: The count line \"N=2 L=1 x" + countLineError},
      {"negative N", {"V", "N=-1\tL=0"}, "Error: Negative count N=-1, L=0 in netVs[1]! (line # of file lib\\net)"},
      {"negative L", {"V", "N=0 L=-3"}, "Error: Negative count N=0, L=-3 in netVs[1]! (line # of file lib\\net)"},
      {"too few lines", {"V", "N=2\tL=1", n, n},
       "Error: netVs has 4 lines, but N=2 and L=1 need 5! (line # of file lib\\net)"},
      {"huge counts", {"V", "N=2147483647\tL=2147483647"},
       "Error: netVs has 2 lines, but N=2147483647 and L=2147483647 need 4294967296! (line # of file lib\\net)"},
      {"node line without W=", {"V", "N=2\tL=0", n, "I=1\tX=a"},
       "Error: No \"W=\" in netVs[3] = \"I=1\tX=a\" (nodeIndex=1)! (line # of file lib\\net)"},
      {"link without S=", {"V", "N=2\tL=1", n, n, "J=0\tE=1"},
       "Error: No integer S= and E= in netVs[4] = \"J=0\tE=1\" (linkIndex=0)! (line # of file lib\\net)"},
      {"link with a word for E", {"V", "N=2\tL=1", n, n, "J=0\tS=0\tE=x"},
       "Error: No integer S= and E= in netVs[4] = \"J=0\tS=0\tE=x\" (linkIndex=0)! (line # of file lib\\net)"},
      {"link end past the nodes", {"V", "N=2\tL=1", n, n, "J=0\tS=0\tE=2"},
       "Error: Link 0 (S=0, E=2) leaves the node range [0, 1]! (line # of file lib\\net)"},
      {"negative link source", {"V", "N=2\tL=1", n, n, "J=0\tS=-1\tE=1"},
       "Error: Link 0 (S=-1, E=1) leaves the node range [0, 1]! (line # of file lib\\net)"},
  };
  for (const textBoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    netClass net;
    EXPECT_EQ(errorOf([&] { net.netVsParse(c.lines, m_dict); }), c.error);
  }
  // The two size checks come first.
  dictClass empty;
  netClass net;
  EXPECT_EQ(errorOf([&] { net.netVsParse({}, empty); }), "Error: netVs.size()==0! (line # of file lib\\net)");
  EXPECT_EQ(errorOf([&] { net.netVsParse({"V", "N=x"}, empty); }),
            "Error: myDict.m_pronDict.size()==0! (line # of file lib\\net)");
}

TEST_F(netTest, NetbBounds) {
  // 28 bytes: N (4), L (4), one stored sylIndex for node 2 (4) and two links of 8 bytes each.
  const std::string good = netbBytes(3, {entryOf(m_dict, "a")}, {{0, 2}, {2, 1}});
  struct netbCase {
    const char* name;
    std::string bytes;
    std::string error;
    int links = 0;  // the links read when there is no error
  };
  std::string oneLink = good;
  // Overwrites the first byte of L so that, per the case below, the reader takes L = 1 and reads
  // only the first link.
  oneLink[4] = 1;
  // "a link short" holds 20 bytes (4 + 4 + 4 + 8) with L patched to 2, which needs 28. For "huge
  // N" the size needed is 8 + 4 * (2147483647 - 2) = 8589934588, beyond 32 bits. Index and cycle
  // checks match the text reader's messages.
  const std::vector<netbCase> cases = {
      {"one node", netbBytes(1, {}, {}),
       "Error in reading x.netb: N=1 and L=0, but a netb net has N >= 2 and L >= 0! (line # of file lib\\net)"},
      {"negative L", netbBytes(2, {}, {}).replace(4, 4, std::string("\xFF\xFF\xFF\xFF", 4)),
       "Error in reading x.netb: N=2 and L=-1, but a netb net has N >= 2 and L >= 0! (line # of file lib\\net)"},
      // Nothing after the last link is read.
      {"trailing bytes", good + "\x01", kNoError, 2},
      {"L below the links stored", oneLink, kNoError, 1},
      {"a link short", netbBytes(3, {entryOf(m_dict, "a")}, {{0, 2}}).replace(4, 1, 1, '\x02'),
       "Error in reading x.netb: 20 bytes, but N=3 and L=2 take 28! (line # of file lib\\net)"},
      {"huge N", netbBytes(0x7FFFFFFF, {}, {}),
       "Error in reading x.netb: 8 bytes, but N=2147483647 and L=0 take 8589934588! (line # of file lib\\net)"},
      {"link end past the nodes", netbBytes(3, {0}, {{0, 3}}),
       "Error in reading x.netb: Link 0 (S=0, E=3) leaves the node range [0, 2]! (line # of file lib\\net)"},
      {"negative link source", netbBytes(3, {0}, {{-1, 2}}),
       "Error in reading x.netb: Link 0 (S=-1, E=2) leaves the node range [0, 2]! (line # of file lib\\net)"},
      {"index past the dictionary", netbBytes(3, {9}, {}),
       "Error: sylIndex (9) out of the range of [0, 9]! (line # of file lib\\net)\n"},
      {"negative index other than -1", netbBytes(3, {-2}, {}),
       "Error: sylIndex (-2) out of the range of [0, 9]! (line # of file lib\\net)\n"},
      {"null cycle", netbBytes(4, {-1, -1}, {{2, 3}, {3, 2}}),
       "Error: Cycle of null nodes through node 2! (line # of file lib\\net)"},
  };
  for (const netbCase& c : cases) {
    SCOPED_TRACE(c.name);
    netClass net;
    EXPECT_EQ(errorOf([&] { net.netbParse(c.bytes, "x.netb", m_dict); }), c.error);
    if (c.error == kNoError) {
      EXPECT_EQ(net.m_nodeNum, 3);
      EXPECT_EQ(net.m_linkNum, c.links);
      EXPECT_EQ(net.m_node[0].outLinks, std::vector<int>{2});
      // With L = 1 only the link 0 to 2 is read, so node 2 has no out-link.
      EXPECT_EQ(net.m_node[2].outLinks, c.links == 2 ? std::vector<int>{1} : std::vector<int>{});
    }
  }
  // Every prefix of the 28 good bytes, from empty to 27 bytes, must fail.
  for (size_t size = 0; size < good.size(); ++size) {
    netClass net;
    EXPECT_NE(errorOf([&] { net.netbParse(std::string_view(good).substr(0, size), "x.netb", m_dict); }), kNoError)
        << size;
  }
  netClass net;
  // The whole buffer parses, so the failures above come from truncation alone.
  EXPECT_EQ(errorOf([&] { net.netbParse(good, "x.netb", m_dict); }), kNoError);
}

// The search scores every entry into the end node as dead: a word there would never be aligned.
TEST_F(netTest, ANetFileEndingInAWordIsRefused) {
  // The rows show the end node is the single node with no out-links. When it is a word the read is
  // refused; node 1 in a netb file is always null.
  const int a = entryOf(m_dict, "a");
  const int c = entryOf(m_dict, "c");
  const struct {
    const char* name;
    std::string file;
    std::string bytes;
    std::string endNode;  // as the message names it; empty: read without a word
  } rows[] = {
      {"net text ending in a word", "word.net", netText({"!NULL", "a", "c"}, {{0, 1}, {1, 2}}), "2 (\"c\")"},
      {"netb ending in a word", "word.netb", netbBytes(4, {a, c}, {{0, 1}, {1, 2}, {2, 3}}), "3 (\"c\")"},
      {"a single word", "single.NET", netText({"a"}, {}), "0 (\"a\")"},
      {"net text ending in a null node", "null.net", netText({"!null", "a", "!Null"}, {{0, 1}, {1, 2}}), ""},
      {"netb ending in node 1", "null.netb", netbBytes(3, {c}, {{0, 2}, {2, 1}}), ""},
      {"netb ending in a further null node", "later.netb", netbBytes(4, {c, -1}, {{0, 1}, {1, 2}, {2, 3}}), ""},
      // Two ends are the search's to refuse.
      {"two ends", "two.net", netText({"!NULL", "a", "!NULL", "c"}, {{0, 1}, {1, 2}, {1, 3}}), ""},
  };
  // netRead chooses the text or netb reader by the file's extension, in any case.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = write(row.file, row.bytes);
    netClass net;
    EXPECT_EQ(errorOf([&] { net.netRead(path.c_str(), m_dict); }),
              row.endNode.empty() ? kNoError
                                  : "Error in reading " + path + ": The end node " + row.endNode +
                                        " is a word, but a net must end in a null node such as !NULL (line # of "
                                        "file lib\\net)\n");
  }
}

// Only "net" and "netb" are accepted, case-insensitively. A missing file fails with the utility's
// open message before any parsing.
TEST_F(netTest, Extensions) {
  std::string text = netText({"!NULL", "!NULL"}, {{0, 1}});
  netClass net;
  std::string txt = write("net.txt", text);
  EXPECT_EQ(errorOf([&] { net.netRead(txt.c_str(), m_dict); }),
            "Error in reading " + txt +
                ": The only allowed extension are \"net\" and \"netb\".  (line # of file lib\\net)\n");
  std::string missing = m_dir.file("missing.net");
  EXPECT_EQ(errorOf([&] { net.netRead(missing.c_str(), m_dict); }),
            "Cannot open file " + missing + " (line # of lib\\utility)");
  EXPECT_EQ(errorOf([&] { net.netRead(write("lower.net", text).c_str(), m_dict); }), kNoError);
  EXPECT_EQ(errorOf([&] { net.netRead(write("upper.NETB", netbBytes(2, {}, {{0, 1}})).c_str(), m_dict); }),
            kNoError);
  // The last read, the netb net with a single link, replaced what the earlier text read left in
  // the same object.
  EXPECT_EQ(net.m_linkNum, 1);
}

}  // namespace
