#include <gtest/gtest.h>

#include "fatalMessage.h"
#include "mlf.h"
#include "rankingModels.h"
#include "resultBuilder.h"
#include "testSupport.h"
#include "xmlText.h"

using namespace testsupport;

namespace {

struct escapeRow {
  xmlEncoding encoding;
  std::string text;
  std::string escaped;
};

TEST(xmlEscape, Table) {
  const std::string r = "&#xFFFD;";
  const std::vector<escapeRow> rows = {
      {xmlEncoding::utf8, "a&b", "a&amp;b"},
      {xmlEncoding::big5, "a&b", "a&amp;b"},
      {xmlEncoding::utf8, "<x>", "&lt;x&gt;"},
      {xmlEncoding::utf8, "a\nb\rc\td", "a&#xA;b&#xD;c\td"},
      {xmlEncoding::big5, "a\nb", "a&#xA;b"},
      {xmlEncoding::utf8, "\x01", r},
      {xmlEncoding::big5, "\x01\x1f", r + r},
      {xmlEncoding::utf8, "\xc3\xa9", "\xc3\xa9"},
      {xmlEncoding::utf8, "\xe2\x82\x41", r + "A"},
      {xmlEncoding::utf8, "\xed\xa0\x80", r + r + r},
      {xmlEncoding::utf8, "\xef\xbf\xbe", r},
      {xmlEncoding::utf8, "\xef\xbf\xbf", r},
      {xmlEncoding::utf8, "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {xmlEncoding::utf8, "\xf0\x9f\x98", r},
      {xmlEncoding::utf8, "\xc0\xaf\xff", r + r + r},
      {xmlEncoding::big5, "\xa7\x41\xa6\x6e", "\xa7\x41\xa6\x6e"},
      {xmlEncoding::big5, "\xa7\x5c", "\xa7\x5c"},
      {xmlEncoding::big5, "\xa3\xc0", r + r},
      {xmlEncoding::big5, "\xa7<", r + "&lt;"},
      {xmlEncoding::big5, "ab\xa7", "ab" + r},
      {xmlEncoding::big5, "\x80", r},
      {xmlEncoding::utf8, "\xa7\x41\xa6\x6e\x61\x62", r + "A" + r + "nab"},
  };
  for (const escapeRow& row : rows) {
    std::string out = "[";
    xmlEscapeAppend(row.text, row.encoding, out);
    EXPECT_EQ(out, "[" + row.escaped) << (row.encoding == xmlEncoding::utf8 ? "utf8 " : "big5 ") << row.text;
  }
}

TEST(xmlEscape, Big5CharacterCount) {
  EXPECT_EQ(big5CharCount("\xa7\x41\xa6\x6e\x61\x62"), 4);
  EXPECT_EQ(big5CharCount("ab\xa7"), 3);
  EXPECT_EQ(big5CharCount(""), 0);
  EXPECT_EQ(big5CharCount("\xa7\xa7\xa7"), 2);
}

struct xmlRun {
  macroClass models;
  mlfClass result;
  xmlRun() {
    scalarModelSet(models, {"a+i", "i+sil", "n+i"}, {0, 0, 0});
    result.m_discountOccurrence = {0, 1, 2, 0, 1, 2, 0};
    result.m_discountRatio = std::vector<float>(7, 0.9f);
  }
  std::string write(const char* language) {
    std::string doc;
    result.xmlWrite(models, doc, language);
    return doc;
  }
};

bool contains(const std::string& doc, const std::string& part) { return doc.find(part) != std::string::npos; }

TEST(xmlLayout, EmptyNodeListAndNodeWithoutPhones) {
  xmlRun run;
  std::string doc = run.write("english");
  EXPECT_TRUE(contains(doc,
                       "size=\"1 0\"><!--List of nodes, which each node is a word (for English) or a syllable "
                       "(for Chinese)-->\n\t</word>\n"));
  EXPECT_EQ(doc.substr(0, 39), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  EXPECT_TRUE(contains(doc, "\t\t<ratio idx=\"2\" type=\"double\" size=\"1 1\">0.900000</ratio>\n"));
  EXPECT_TRUE(contains(doc, "\t\t<occurrence idx=\"3\" type=\"double\" size=\"1 1\">2</occurrence>\n"));
  EXPECT_TRUE(contains(doc,
                       "\t\t<type idx=\"7\" type=\"char\" size=\"1 23\">Volume of sil too large</type>\n"
                       "\t</discountFactor>\n</cm>\n</root>\n"));
  run.result.m_node = {handNode("ni", 12, 20)};
  doc = run.write("chinese");
  EXPECT_EQ(doc.substr(0, 38), "<?xml version=\"1.0\" encoding=\"big5\"?>\n");
  EXPECT_TRUE(contains(doc, "\t\t<interval idx=\"1\" type=\"double\" size=\"1 2\">0.12 0.21</interval>"));
  EXPECT_TRUE(contains(doc,
                       "\t\t<phone idx=\"1\" type=\"struct\" size=\"1 0\"><!--List of phones in the node-->\n"
                       "\t\t</phone>\n"));
}

TEST(xmlLayout, CommentsOnlyOnTheFirstNodeAndPhone) {
  xmlRun run;
  run.result.m_node = {handNode("a", 0, {{"a+i", 3}, {"i+sil", 3}}), handNode("b", 6, {{"n+i", 3}})};
  const std::string doc = run.write("english");
  EXPECT_TRUE(contains(doc,
                       "\t\t\t<name idx=\"1\" type=\"char\" size=\"1 3\">a+i</name><!--Phonetic alphabets for "
                       "the node-->\n"));
  EXPECT_TRUE(contains(doc, "\t\t\t<name idx=\"2\" type=\"char\" size=\"1 5\">i+sil</name>\n"));
  EXPECT_TRUE(contains(doc, "\t\t\t<name idx=\"1\" type=\"char\" size=\"1 3\">n+i</name>\n"));
  EXPECT_TRUE(contains(doc, "\t\t<name idx=\"2\" type=\"char\" size=\"1 1\">b</name>\n"));
  EXPECT_TRUE(contains(doc, "\t\t\t<pitched idx=\"1\" type=\"double\" size=\"1 1\">0</pitched>\n\t\t\t<pitch"));
  EXPECT_TRUE(contains(doc,
                       "\t\t\t<competingModelIndex idx=\"1\" type=\"uint16\" size=\"1 0\"></competingModelIndex>"
                       "<!--Indices of the competing models of the phone-->\n"));
  size_t comments = 0;
  for (size_t at = doc.find("<!--"); at != std::string::npos; at = doc.find("<!--", at + 1)) ++comments;
  EXPECT_EQ(comments, 3u + 8u + 13u);
}

TEST(xmlLayout, LongCompetitorListIsWrittenWhole) {
  xmlRun run;
  mlfPhone phone = handPhone("a+i", 0, 9);
  for (int i = 0; i < 10000; ++i) {
    phone.competingModelIndex.push_back(i % 3);
    phone.competingModelLogLike.push_back(-1234.5678f);
  }
  run.result.m_node = {handNode("w", 0, 9, {phone})};
  const std::string doc = run.write("english");
  EXPECT_TRUE(contains(doc, "<competingModelName idx=\"1\" type=\"char\" size=\"1 " +
                                std::to_string(3334 * 3 + 3333 * 5 + 3333 * 3 + 9999) + "\">a+i i+sil n+i a+i"));
  EXPECT_TRUE(contains(doc, " -1234.57 -1234.57</competingModelLogLike>"));
}

TEST(xmlRefusal, InconsistentObjects) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  xmlRun eight;
  eight.result.m_discountOccurrence.push_back(0);
  eight.result.m_discountRatio.push_back(1);
  EXPECT_EQ(withLineNumbersMasked(fatalMessage([&] { eight.write("english"); })),
            "Error: 8 discount occurrences and 8 ratios: at most 7 occurrences, each with its ratio (line # of file "
            "lib\\mlf)");
  xmlRun fewRatios;
  fewRatios.result.m_discountRatio.pop_back();
  EXPECT_EQ(withLineNumbersMasked(fatalMessage([&] { fewRatios.write("english"); })),
            "Error: 7 discount occurrences and 6 ratios: at most 7 occurrences, each with its ratio (line # of file "
            "lib\\mlf)");
  xmlRun outside;
  mlfPhone phone = handPhone("a+i", 0, 9);
  phone.competingModelIndex = {0, 3};
  outside.result.m_node = {handNode("w", 0, 9, {phone})};
  EXPECT_EQ(withLineNumbersMasked(fatalMessage([&] { outside.write("english"); })),
            "Error: phone a+i of node 0 has the competing model 3 outside the 3 models (line # of file lib\\mlf)");
}

TEST(xmlFile, LinesEndInCrLfOnDisk) {
  ScratchDir dir;
  xmlRun run;
  run.result.m_node = {handNode("a", 0, {{"a+i", 3}})};
  const std::string path = dir.file("output.xml");
  run.result.xmlWrite(run.models, path.c_str(), "english");
  std::string expected = run.write("english");
  for (size_t at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2)) {
    expected.insert(at, "\r");
  }
  EXPECT_EQ(readFile(path), expected);
  EXPECT_EQ(withLineNumbersMasked(
                fatalMessage([&] { run.result.xmlWrite(run.models, dir.file("no/such/x.xml").c_str(), "english"); })),
            "Cannot open file " + dir.file("no/such/x.xml") + " (line # of lib\\utility)");
}

// A full disk (here a file-size limit) ends the run with the file's name.
TEST(xmlFile, WritePastAFileSizeLimitIsFatal) {
  ScratchDir dir;
  xmlRun run;
  run.result.m_node = {handNode("a", 0, {{"a+i", 3}})};
  const std::string path = dir.file("output.xml");
  EXPECT_EQ(withLineNumbersMasked(
                fatalMessageOnAFullDisk(100, [&] { run.result.xmlWrite(run.models, path.c_str(), "english"); })),
            "Error: cannot write " + path + " (line # of file lib\\mlf)");
}

}  // namespace

namespace {

// The hand-built result of the golden documents.
mlfClass goldenResult() {
  mlfClass result;
  result.m_textItem = {"\xa7\x41\xa6\x6e\x61\x62", "a<b & c>d"};
  result.m_sylItem = {"ni-hao\t0", "\xa7\x41\xa6\x6e\x61\x62"};
  result.m_warningMessage = {"Volume low & noisy!"};
  result.m_overallScore = 83.33333f;
  result.m_timberScore = 83.33333f;
  mlfNode sil = handNode("sil", 0, 11, {handPhone("sil", 0, 11)});
  sil.volume = {12, 15, 20, 18, 30, 25, 22, 40, 35, 28, 19, 16};
  mlfPhone& silPhone = sil.phone[0];
  silPhone.modelIndex = 3;
  silPhone.cumLogLike = -1e10f;

  mlfPhone n = handPhone("n+i", 12, 15);
  n.modelIndex = 2;
  n.timberScore = 100;
  n.pitched = true;
  n.pitch = {60.5f, 61.25f, 62, 61.75f};
  n.volume = {30, 45, 50, 42};
  n.cumLogLike = -1234.5678f;
  n.rankRatio = 0;
  n.timeRatio = 4.0f / 9.0f;
  n.competingModelIndex = {2, 5, 0};
  n.competingModelLogLike = {-1234.5678f, -1240.25f, -1300.5f};
  const float nScores[4] = {100, 100, 100, 99.75f};
  std::copy(nScores, nScores + 4, n.timberScores);
  mlfPhone i = handPhone("i+sil", 16, 20);
  i.modelIndex = 1;
  i.timberScore = 70;
  i.cumLogLike = -2000.25f;
  i.rankRatio = 0.5f;
  i.timeRatio = 5.0f / 9.0f;
  const float iScores[4] = {60, 70, 25, 12.5f};
  std::copy(iScores, iScores + 4, i.timberScores);
  mlfNode ni = handNode("ni", 12, 20, {n, i});
  ni.text = "\xa7\x41";
  ni.timberScore = 83.33333f;
  const float niScores[4] = {77.77778f, 83.33333f, 61.5f, 55.55556f};
  std::copy(niScores, niScores + 4, ni.timberScores);
  ni.volume = {30, 45, 50, 42, 41, 39, 33, 20, 18};
  result.m_node = {sil, ni};
  result.m_discountOccurrence = {0, 1, 2, 0, 1, 2, 0};
  result.m_discountRatio = std::vector<float>(7, 0.9f);
  return result;
}

// The golden documents write each byte of 0x80 or above as \xHH, so the tree stays ASCII.
std::string goldenDocument(const std::string& language) {
  const std::string escaped = readFile(projectRoot() + "/tests/asr/result/golden/result_" + language + ".xml");
  std::string bytes;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped.compare(i, 2, "\\x") == 0 && i + 4 <= escaped.size()) {
      bytes += static_cast<char>(std::stoi(escaped.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      bytes += escaped[i];
    }
  }
  return bytes;
}

TEST(xmlGolden, DocumentsMatchByteForByte) {
  macroClass models;
  scalarModelSet(models, {"a+i", "i+sil", "n+i", "sil", "sp", "x&<+i"}, std::vector<float>(6, 0));
  const mlfClass result = goldenResult();
  ScratchDir dir;
  for (const char* language : {"english", "chinese", "taiwanese"}) {
    const std::string path = dir.file(std::string(language) + ".xml");
    result.xmlWrite(models, path.c_str(), language);
    EXPECT_EQ(readFile(path), goldenDocument(language)) << language;
  }
}

}  // namespace
