// A Chinese run on the word models of the example set: a pam maps three syllables to three of
// its models, and the text 3 characters long allows only its own path, so any example
// recording serves. Also the keyword mode, well-formed XML for texts with markup bytes, and runs
// given their own output.wpa.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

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

// Files of the fixture in dir, for the recognisable text and extra key lines; returns the
// parameter file.
std::string chineseFixture(const ScratchDir& dir, const std::string& pinyinType, int comparisonMode,
                           const std::string& text = kNi + kHao + kMa, const std::string& extra = "") {
  writeFile(dir.file("syl.pam"),
            "fillerC\tsil\nfillerV\tsil\nhao\ttwo+sil\nma\tthree+sil\nni\tone+sil\nsil\tsil\nsp\tsp\n");
  // Row number, KDX, MPA, HanYu, every column spelt its own way. The wpa's rows 1 to 3 give the
  // syllables in their HanYu column; rows 4 to 6 hold the same spellings in the KDX column.
  writeFile(dir.file("pinyin.txt"),
            "1\tnei\tnyi\tni\n2\thau\thaw\thao\n3\tmaa\tmha\tma\n"
            "4\tni\tnii\tnih\n5\thao\thaoo\thaoh\n6\tma\tmah\tmaq\n");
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
                      std::to_string(comparisonMode) + "\nwavFile = " + kWords + "three_one_four.wav\ntxtFile = " + text +
                      "\n" + extra);
  return path;
}

}  // namespace

TEST(RecogTaskChinese, RomanisationsAndTonesFollowThePinyinType) {
  REQUIRE_TOOL("xmllint");
  struct Row {
    const char* pinyinType;
    const char *kdx, *mpa, *hanYu;
  } rows[] = {
      // The path ni-hao-ma is read as the type's column and converted from it.
      {"kdx", "ni-hao-ma", "nii-haoo-mah", "nih-haoh-maq"},
      {"hanyu", "nei-hau-maa", "nyi-haw-mha", "ni-hao-ma"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pinyinType);
    ScratchDir dir, out;
    ScorerRun run = runScorer({chineseFixture(dir, row.pinyinType, 1), "", "", "", out.path()});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("Warning: Cannot find"), std::string::npos) << run.out;
    EXPECT_EQ(reportValue(run.out, kTextLabel), kNi + kHao + kMa);
    EXPECT_EQ(reportValue(run.out, kKdxLabel), row.kdx);
    EXPECT_EQ(reportValue(run.out, kMpaLabel), row.mpa);
    EXPECT_EQ(reportValue(run.out, kHanYuLabel), row.hanYu);
    EXPECT_EQ(reportValue(run.out, kToneLabel), "3-3-5");
    const std::string result = readFile(out.file("recogResult.txt"));
    EXPECT_NE(result.find(std::string("\r\nKDX=") + row.kdx + "\r\nMPA=" + row.mpa + "\r\nHanYu=" + row.hanYu +
                          "\r\nTone=3-3-5\r\n"),
              std::string::npos)
        << result;
    // The XML keeps the path as the dictionary spells it, whichever the type.
    const std::string xml = out.file("output.xml");
    const std::string document = readFile(xml);
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"big5\"?>", 0), 0u);
    EXPECT_NE(document.find("<syl idx=\"1\" type=\"cell\" size=\"1 1\">\r\n"
                            "\t<item idx=\"1\" type=\"char\" size=\"1 11\">ni-hao-ma\t0</item>\r\n</syl>\r\n"),
              std::string::npos);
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

// The keyword hao-ma within the utterance sil-ni-hao-ma-sil that a net file of the whole text
// allows: only the keyword's nodes 2 and 3 are graded.
TEST(RecogTaskChinese, KeywordModeScoresTheMatchedNodesAndPrintsNoKeyword) {
  ScratchDir netDir, dir, out;
  ASSERT_EQ(runScorer({chineseFixture(netDir, "kdx", 1), "", "", "", netDir.path()}).status, 0);
  const std::string params =
      chineseFixture(dir, "kdx", 3, kHao + kMa, "netFile = " + netDir.file("output.net") + "\n");
  ScorerRun run = runScorer({params, "", "", "", out.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("keyword["), std::string::npos);
  EXPECT_EQ(reportValue(run.out, kTextLabel), kHao + kMa);
  EXPECT_NE(reportValue(run.out, kScoreLabel), "-1");
  EXPECT_NE(run.out.find("\tsylIndex[0]=0 ===> hao-ma\t0\n"), std::string::npos) << run.out;
  // The keyword path keeps its silences; the tone is the keyword's.
  EXPECT_EQ(reportValue(run.out, kKdxLabel), "sil-ni-hao-ma-sil");
  EXPECT_EQ(reportValue(run.out, kToneLabel), "3-5");

  recogParam param;
  recogTaskClass().recogParamRead(params.c_str(), param);
  const mlfClass result = runTask(param).result;
  ASSERT_EQ(result.m_node.size(), 5u);
  EXPECT_EQ(result.m_path, "sil-ni-hao-ma-sil");
  EXPECT_EQ(result.m_actualSylNum, -1);
  EXPECT_EQ(result.m_node[2].name, "hao");
  EXPECT_EQ(result.m_node[3].name, "ma");
  // The score is the frame-weighted mean of the graded nodes' timber scores, lowered by the
  // discount factors that lower a score (all but the syllable-count difference).
  auto meanOver = [&](size_t first, size_t last) {
    double sum = 0, frames = 0;
    for (size_t k = first; k <= last; ++k) {
      const mlfNode& node = result.m_node[k];
      if (node.timberScore == -1) continue;
      sum += node.timberScore * (node.end - node.begin + 1);
      frames += node.end - node.begin + 1;
    }
    return sum / frames;
  };
  ASSERT_EQ(result.m_discountOccurrence.size(), 7u);
  ASSERT_GE(result.m_discountRatio.size(), 7u);
  double discount = 1;
  for (size_t i = 0; i < 7; ++i) {
    if (i != 4) discount *= std::pow(result.m_discountRatio[i], result.m_discountOccurrence[i]);
  }
  const double keywordScore = meanOver(2, 3) * discount;
  EXPECT_NEAR(result.m_overallScore, keywordScore, 1e-4 * keywordScore);
  // The node ni outside the keyword scores apart from it, so grading every node would show.
  EXPECT_GT(std::abs(meanOver(0, 4) * discount - keywordScore), 0.01 * keywordScore);
  std::ostringstream shown;
  shown << result.m_overallScore;
  EXPECT_EQ(reportValue(run.out, kScoreLabel), shown.str());
  const std::string head = "Text index=0\r\nText=" + kHao + kMa + "\r\n";
  EXPECT_EQ(readFile(out.file("recogResult.txt")).substr(0, head.size()), head);
}

// A run given its own output.wpa as its wpa file reads the same pronunciations and tones: the
// same result, and the same output.wpa again.
TEST(RecogTaskOutputWpa, ARunGivenItsOwnOutputWpaGivesTheSameResult) {
  ScratchDir dir;
  InProjectRoot root;
  const struct {
    const char* language;
    std::string params;
  } rows[] = {
      {"chinese", chineseFixture(dir, "hanyu", 1)},
      {"english", kWords + "assess.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    ScratchDir first, second;
    ScorerRun given = runScorer({row.params, "", "", "", first.path()});
    ASSERT_EQ(given.status, 0) << given.out;
    ScorerRun again = runScorer({row.params, "", "", "", second.path(), "", "", first.file("output.wpa")});
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out.find("Warning"), std::string::npos) << again.out;
    const std::string report = "====== ";
    ASSERT_NE(given.out.find(report), std::string::npos) << given.out;
    EXPECT_EQ(again.out.substr(again.out.find(report)), given.out.substr(given.out.find(report)));
    for (const char* name : {"output.wpa", "output.syl", "output.xml", "score.txt", "recogResult.txt"}) {
      EXPECT_EQ(readFile(second.file(name)), readFile(first.file(name))) << name;
    }
  }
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
