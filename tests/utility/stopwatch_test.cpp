/*
 * Checks that Stopwatch::lap prints one stdout line: the elapsed seconds with three decimals, then
 * " sec: " and the label.
 */
#include "stopwatch.h"

#include <gtest/gtest.h>

#include <cctype>

#include "testSupport.h"

namespace {

// True for "<digits>.<three digits>".
bool isSecondsField(const std::string& s) {
  // Rejects strings too short to hold a digit, a dot and three decimals, or without a dot fourth
  // from the end; every other character must be a digit.
  if (s.size() < 5 || s[s.size() - 4] != '.') return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i != s.size() - 4 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

TEST(Stopwatch, LapLineFormat) {
  Stopwatch watch;
  testsupport::StdoutCapture out;
  watch.lap("Read wave file");
  std::string line = out.finish();
  const std::string tail = " sec: Read wave file\n";
  ASSERT_GT(line.size(), tail.size());
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
  EXPECT_TRUE(isSecondsField(line.substr(0, line.size() - tail.size()))) << line;
}
