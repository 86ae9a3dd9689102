#include "stopwatch.h"

#include <gtest/gtest.h>

#include <regex>

#include "testSupport.h"

TEST(Stopwatch, LapLineFormat) {
  Stopwatch watch;
  testsupport::StdoutCapture out;
  watch.lap("Read wave file");
  std::string line = out.finish();
  EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+\\.[0-9]{3} sec: Read wave file\n"))) << line;
}
