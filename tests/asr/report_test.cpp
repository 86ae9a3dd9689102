/*
 * Checks printReport, which prints a result's text entries, its path, kdx, mpa, hanYu and tone
 * strings, its log probability and its score as label=value lines under a heading, with
 * Big5-encoded labels. The tests compare its exact bytes, its float format and the decoding of its
 * labels through iconv, and check what happens when standard output is a full device.
 */
#include "report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "standardStreams.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

// Fills each printed field. The first text entry is non-ASCII bytes, which the report must pass
// through unchanged.
mlfClass fakeResult() {
  mlfClass r;
  r.m_text = {"\xa7\x41\xa6\x6e", "abc"};
  r.m_path = "ni3-hao3";
  r.m_kdx = "nei3-hau3";
  r.m_mpa = "ni3-hau3";
  r.m_hanYu = "ni3-hao3";
  r.m_tone = "33";
  r.m_logProb = -1234.5678f;
  r.m_overallScore = 85;
  return r;
}

std::string reportOf(const mlfClass& r) {
  StdoutCapture out;
  printReport(r);
  return out.finish();
}

}  // namespace

TEST(Report, ExactBig5Bytes) {
  EXPECT_EQ(reportOf(fakeResult()),
            "\n"
            "====== \xb5\xfb\xa4\xc0\xb5\xb2\xaa\x47 ======\n"
            "\xa4\xe5\xa6\x72=\xa7\x41\xa6\x6e\n"
            "\xa4\xe5\xa6\x72=abc\n"
            "\xa4\xba\xb3\xa1\xab\xf7\xad\xb5=ni3-hao3\n"
            "\xb2\xdc\xbe\xec\xab\xf7\xad\xb5=nei3-hau3\n"
            "\xb0\xea\xbb\x79\xab\xf7\xad\xb5=ni3-hau3\n"
            "\xba\x7e\xbb\x79\xab\xf7\xad\xb5=ni3-hao3\n"
            "\xad\xb5\xbd\xd5=33\n"
            "\xb9\xef\xbc\xc6\xbe\xf7\xb2\x76=-1234.57\n"
            "\xc1\x60\xa4\xc0=85\n"
            "Done!\n");
}

// The default stream format keeps six significant digits and switches to exponent form for very
// small or large values, as 1e-5 and 1234567 show. Each value goes into both floats. Each line is
// found by its label's last bytes, and the score's line also by the Done line after it.
TEST(Report, FloatsInTheDefaultStreamFormat) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{-1234.5678f, "-1234.57"}, {85, "85"}, {1e-5f, "1e-05"}, {0, "0"}, {1234567, "1.23457e+06"}};
  for (const Case& c : cases) {
    mlfClass r;
    r.m_logProb = c.value;
    r.m_overallScore = c.value;
    std::string out = reportOf(r);
    EXPECT_NE(out.find("\xb2\x76=" + std::string(c.text) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\xa4\xc0=" + std::string(c.text) + "\nDone!\n"), std::string::npos) << out;
  }
}

TEST(Report, DecodesAsTheBig5Labels) {
  REQUIRE_TOOL("iconv");
  ScratchDir dir;
  writeFile(dir.file("report"), reportOf(fakeResult()));
  // iconv fails on bytes that are not valid Big5, so a zero status already shows that the labels
  // decode.
  ProcessResult utf8 = runProcess({"iconv", "-f", "BIG5", "-t", "UTF-8", dir.file("report")});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_EQ(utf8.out,
            "\n"
            "====== \xe8\xa9\x95\xe5\x88\x86\xe7\xb5\x90\xe6\x9e\x9c ======\n"
            "\xe6\x96\x87\xe5\xad\x97=\xe4\xbd\xa0\xe5\xa5\xbd\n"
            "\xe6\x96\x87\xe5\xad\x97=abc\n"
            "\xe5\x85\xa7\xe9\x83\xa8\xe6\x8b\xbc\xe9\x9f\xb3=ni3-hao3\n"
            "\xe7\xbe\x9a\xe6\xa8\xba\xe6\x8b\xbc\xe9\x9f\xb3=nei3-hau3\n"
            "\xe5\x9c\x8b\xe8\xaa\x9e\xe6\x8b\xbc\xe9\x9f\xb3=ni3-hau3\n"
            "\xe6\xbc\xa2\xe8\xaa\x9e\xe6\x8b\xbc\xe9\x9f\xb3=ni3-hao3\n"
            "\xe9\x9f\xb3\xe8\xaa\xbf=33\n"
            "\xe5\xb0\x8d\xe6\x95\xb8\xe6\xa9\x9f\xe7\x8e\x87=-1234.57\n"
            "\xe7\xb8\xbd\xe5\x88\x86=85\n"
            "Done!\n");
}

// The report's lines are flushed together at its end. On a full device the failed flush drops
// them, so the program's closing flush has nothing left to write: the reason must be kept from it.
TEST(ReportDeathTest, LostReportKeepsTheReason) {
  // _exit skips the flushing done by a normal exit, so only the status passed here ends the child.
  // The regex requires standard error to hold exactly that one line.
  EXPECT_EXIT(
      {
        stdoutToFullDevice();
        printReport(fakeResult());
        _exit(exitStatusAfterOutput("prog", 0, 2));
      },
      testing::ExitedWithCode(2), "^prog: cannot write to standard output: No space left on device\n$");
}
