#include <gtest/gtest.h>

#include <stdio_ext.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "oldConsole.h"
#include "testSupport.h"
#include "toolExit.h"

using namespace oldUtility;
using testsupport::StdoutCapture;

namespace {

// Standard input reads the bytes from a pipe for a scope.
class StdinFeed {
 public:
  explicit StdinFeed(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    // Small inputs fit the pipe's buffer, so no reader is needed while writing.
    if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("write");
    close(fds[1]);
    m_saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    __fpurge(stdin);
    clearerr(stdin);
  }
  ~StdinFeed() {
    __fpurge(stdin);
    dup2(m_saved, 0);
    close(m_saved);
    clearerr(stdin);
  }

 private:
  int m_saved;
};

}  // namespace

TEST(StdinReadLine, LinesAsFgetsGivesThem) {
  std::string long300 = std::string(300, 'a') + "\n";
  StdinFeed feed("first line\nsecond\r\n" + long300 + "cr\rinside\nlast");
  std::string line;
  stdinReadLine(line);
  EXPECT_EQ(line, "first line\n");
  stdinReadLine(line);
  EXPECT_EQ(line, "second\n");
  stdinReadLine(line);
  EXPECT_EQ(line, std::string(255, 'a'));
  stdinReadLine(line);
  EXPECT_EQ(line, std::string(45, 'a') + "\n");
  stdinReadLine(line);
  EXPECT_EQ(line, "cr\rinside\n");
  stdinReadLine(line);
  EXPECT_EQ(line, "last");
}

TEST(StdinReadLineDeathTest, TheEndOfInputIsFatal) {
  ToolExit e = toolExitOf([] {
    StdinFeed feed("");
    std::string line;
    stdinReadLine(line);
  });
  EXPECT_EQ(e.out, "Error reading string (line 9 of file ../../../utility/utility)\n");
  EXPECT_EQ(e.log, "Error reading string (line 9 of file ../../../utility/utility)\r\n");
}

TEST(PauseForReturn, PrintsItsLineAndReturnsTheCharacter) {
  StdinFeed feed("xy\n");
  StdoutCapture out;
  EXPECT_EQ(pauseForReturn(), 'x');
  EXPECT_EQ(out.finish(), "Hit RETURN to continue ...\n");
}

TEST(WaitSeconds, WaitsAtLeastTheTime) {
  long long before = waitSeconds(0);
  long long after = waitSeconds(0.05);
  EXPECT_GE(after - before, 50);
  EXPECT_GE(waitSeconds(-1), after);
  EXPECT_GE(waitSeconds(std::nan("")), after);
}

// The value returned is the clock reading that ended the wait: it lies the whole number of
// milliseconds asked for, rounded up, after any reading taken before the call.
TEST(WaitSeconds, ReturnsTheReadingThatEndedTheWait) {
  struct row {
    double seconds;
    long long atLeast;
  };
  for (const row& r : {row{0.0015, 2}, row{0.0001, 1}, row{0.003, 3}, row{0, 0}}) {
    for (int repeat = 0; repeat < 20; ++repeat) {
      long long before = waitSeconds(0);
      long long ended = waitSeconds(r.seconds);
      ASSERT_GE(ended - before, r.atLeast) << r.seconds;
      ASSERT_GE(waitSeconds(0), ended) << r.seconds;
    }
  }
}
