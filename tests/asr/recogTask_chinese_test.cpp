// A Chinese run on the word models of the example set: a pam maps three syllables to three of
// its models, and the text 3 characters long allows only its own path, so any example
// recording serves. Also the keyword mode and well-formed XML for texts with markup bytes.
#include <gtest/gtest.h>

#include "recogRun.h"
#include "recogTask.h"

using namespace testsupport;

namespace {

// The Big5 characters ni, hao and ma.
const std::string kNi = "\xa7\x41", kHao = "\xa6\x6e", kMa = "\xb6\xdc";
const std::string kWords = projectRoot() + "/examples/words/";
const char kKdxLabel[] = "\xb2\xdc\xbe\xec\xab\xf7\xad\xb5=";
const char kMpaLabel[] = "\xb0\xea\xbb\x79\xab\xf7\xad\xb5=";
const char kHanYuLabel[] = "\xba\x7e\xbb\x79\xab\xf7\xad\xb5=";
const char kToneLabel[] = "\xad\xb5\xbd\xd5=";

// Files of the fixture in dir; returns the parameter file.
std::string chineseFixture(const ScratchDir& dir, const std::string& pinyinType, int comparisonMode) {
  writeFile(dir.file("syl.pam"),
            "fillerC\tsil\nfillerV\tsil\nhao\ttwo+sil\nma\tthree+sil\nni\tone+sil\nsil\tsil\nsp\tsp\n");
  // Row number, KDX, MPA, HanYu.
  writeFile(dir.file("pinyin.txt"), "1\tni\tnyi\tni\n2\thao\thaw\thao\n3\tma\tmha\tma\n");
  // Byte order: hao (a6 6e), ni (a7 41), ma (b6 dc).
  writeFile(dir.file("chinese.wpa"), kHao + "\t2\tx\t3\tx\n" + kNi + "\t1\tx\t3\tx\n" + kMa + "\t3\tx\t5\tx\n");
  writeFile(dir.file("rules.tnm"), "% none\n");
  std::string path = dir.file("param.txt");
  writeFile(path, "language = chinese\nfunction = recog\npinyinType = " + pinyinType + "\nmacFile = " + kWords +
                      "words.mac\ndicFile = " + dir.file("syl.pam") + "\npyTableFile = " + dir.file("pinyin.txt") +
                      "\nwpaFile = " + dir.file("chinese.wpa") + "\ntnmFile = " + dir.file("rules.tnm") +
                      "\nqiYinFile = " + kWords + "qiYin.txt\nfeatureConfigFile = " + kWords +
                      "words.cfg\nphoneRank2scoreParamFile = " + kWords +
                      "phoneRank2score.txt\nscoreDiscountParamFile = " + kWords +
                      "scoreDiscount.txt\nmaxCandidateNum = 1000\nprobTh = 300\ncomparisonMode = " +
                      std::to_string(comparisonMode) + "\nwavFile = " + kWords + "three_one_four.wav\ntxtFile = " +
                      kNi + kHao + kMa + "\n");
  return path;
}

}  // namespace

TEST(RecogTaskChinese, RomanisationsAndTonesFollowThePinyinType) {
  REQUIRE_TOOL("xmllint");
  struct Row {
    const char* pinyinType;
    const char *kdx, *mpa, *hanYu;
  } rows[] = {{"kdx", "ni-hao-ma", "nyi-haw-mha", "ni-hao-ma"}, {"hanyu", "ni-hao-ma", "nyi-haw-mha", "ni-hao-ma"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pinyinType);
    ScratchDir dir, out;
    ScorerRun run = runScorer({chineseFixture(dir, row.pinyinType, 1), "", "", "", out.path()});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(reportValue(run.out, kTextLabel), kNi + kHao + kMa);
    EXPECT_EQ(reportValue(run.out, kKdxLabel), row.kdx);
    EXPECT_EQ(reportValue(run.out, kMpaLabel), row.mpa);
    EXPECT_EQ(reportValue(run.out, kHanYuLabel), row.hanYu);
    EXPECT_EQ(reportValue(run.out, kToneLabel), "3-3-5");
    const std::string xml = out.file("output.xml");
    EXPECT_EQ(readFile(xml).rfind("<?xml version=\"1.0\" encoding=\"big5\"?>", 0), 0u);
    expectWellFormedXml(xml);
  }
}

TEST(RecogTaskChinese, ThreeCharactersAreThreeSyllables) {
  ScratchDir dir;
  recogParam param;
  recogTaskClass().recogParamRead(chineseFixture(dir, "kdx", 1).c_str(), param);
  const mlfClass result = runTask(param).result;
  EXPECT_EQ(result.m_actualSylNum, 3);
  EXPECT_EQ(result.m_identifiedSylNum, 3);
}

TEST(RecogTaskChinese, KeywordModeScoresTheMatchedNodesAndPrintsNoKeyword) {
  ScratchDir dir, out;
  ScorerRun run = runScorer({chineseFixture(dir, "kdx", 3), "", "", "", out.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("keyword["), std::string::npos);
  EXPECT_EQ(reportValue(run.out, kTextLabel), kNi + kHao + kMa);
  EXPECT_NE(reportValue(run.out, kScoreLabel), "-1");
}

TEST(RecogTaskXml, TextsWithMarkupBytesGiveWellFormedXml) {
  REQUIRE_TOOL("xmllint");
  ScratchDir out;
  InProjectRoot root;
  // The set's rules remove '&' and '<' before the dictionary lookup; the texts keep them.
  ScorerRun run = runScorer({kWords + "assess.txt", "", "read & eight <two", "", out.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(reportValue(run.out, kTextLabel), "read & eight <two");
  expectWellFormedXml(out.file("output.xml"));
  EXPECT_NE(readFile(out.file("output.xml")).find("read &amp; eight &lt;two"), std::string::npos);
}

TEST(RecogTaskReport, Big5LabelsConvertToUtf8) {
  REQUIRE_TOOL("iconv");
  ScratchDir dir;
  InProjectRoot root;
  ScorerRun run = runScorer({kWords + "recog.txt", kWords + "three_one_four.wav"});
  ASSERT_EQ(run.status, 0) << run.out;
  writeFile(dir.file("report.txt"), run.out.substr(run.out.find("====== ")));
  ProcessResult r = runProcess({"iconv", "-f", "BIG5", "-t", "UTF-8", dir.file("report.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "====== \xe8\xa9\x95\xe5\x88\x86\xe7\xb5\x90\xe6\x9e\x9c ======\n"
            "\xe6\x96\x87\xe5\xad\x97=three one four\n"
            "\xe5\x85\xa7\xe9\x83\xa8\xe6\x8b\xbc\xe9\x9f\xb3=three-one-four\n"
            "\xe7\xbe\x9a\xe6\xa8\xba\xe6\x8b\xbc\xe9\x9f\xb3=\n"
            "\xe5\x9c\x8b\xe8\xaa\x9e\xe6\x8b\xbc\xe9\x9f\xb3=\n"
            "\xe6\xbc\xa2\xe8\xaa\x9e\xe6\x8b\xbc\xe9\x9f\xb3=\n"
            "\xe9\x9f\xb3\xe8\xaa\xbf=\n" +
                r.out.substr(r.out.find("\xe5\xb0\x8d\xe6\x95\xb8")));
  EXPECT_NE(r.out.find("\xe5\xb0\x8d\xe6\x95\xb8\xe6\xa9\x9f\xe7\x8e\x87="), std::string::npos);
  EXPECT_NE(r.out.find("\xe7\xb8\xbd\xe5\x88\x86="), std::string::npos);
}
