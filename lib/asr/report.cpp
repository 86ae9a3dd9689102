/*
 * Prints the run's result to standard output under fixed labels: every recognised text, the path
 * and its three romanisations, the tones, the log probability and the overall score. A "Done!"
 * line follows, then one explicit flush.
 */
#include "report.h"

#include <iostream>

#include "standardStreams.h"

namespace {

// Big5 bytes of the labels.
const char kHeader[] = "====== \xb5\xfb\xa4\xc0\xb5\xb2\xaa\x47 ======";
const char kText[] = "\xa4\xe5\xa6\x72=";
const char kPath[] = "\xa4\xba\xb3\xa1\xab\xf7\xad\xb5=";
const char kKdx[] = "\xb2\xdc\xbe\xec\xab\xf7\xad\xb5=";
const char kMpa[] = "\xb0\xea\xbb\x79\xab\xf7\xad\xb5=";
const char kHanYu[] = "\xba\x7e\xbb\x79\xab\xf7\xad\xb5=";
const char kTone[] = "\xad\xb5\xbd\xd5=";
const char kLogProb[] = "\xb9\xef\xbc\xc6\xbe\xf7\xb2\x76=";
const char kOverallScore[] = "\xc1\x60\xa4\xc0=";

}  // namespace

void printReport(const mlfClass& result) {
  std::ostream& out = std::cout;
  out << '\n';
  out << kHeader << '\n';
  // Prints one labelled line per recognised text, so an empty m_text prints no text line at all.
  for (const std::string& text : result.m_text) out << kText << text << '\n';
  out << kPath << result.m_path << '\n';
  out << kKdx << result.m_kdx << '\n';
  out << kMpa << result.m_mpa << '\n';
  out << kHanYu << result.m_hanYu << '\n';
  out << kTone << result.m_tone << '\n';
  out << kLogProb << result.m_logProb << '\n';
  out << kOverallScore << result.m_overallScore << '\n';
  // A fixed marker after the last value, printed before the flush.
  out << "Done!" << '\n';
  // Not through std::endl: a failed flush must keep its reason for the closing message.
  flushStandardOutput();
}
