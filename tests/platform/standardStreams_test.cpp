#include "standardStreams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Puts path in place of standard output; an empty path closes it.
void redirectStdout(const char* path) {
  fflush(stdout);
  if (*path == '\0') {
    close(1);
    return;
  }
  int fd = open(path, O_WRONLY);
  dup2(fd, 1);
  close(fd);
}

}  // namespace

TEST(StandardStreamsDeathTest, LostOutputIsAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    const char* stdoutPath;
    int status;
    int expected;
    const char* stderrPattern;
    bool flushedBefore = false;  // the report flushed once on the way, so that the last flush has nothing to write
  } cases[] = {
      {"a full device", "/dev/full", 0, 2, "^prog: cannot write to standard output: No space left on device\n$"},
      {"a full device, flushed before", "/dev/full", 0, 2,
       "^prog: cannot write to standard output: No space left on device\n$", true},
      {"a failure keeps its status", "/dev/full", 1, 1, "^prog: cannot write to standard output"},
      {"a closed output", "", 0, 2, "^prog: cannot write to standard output: Bad file descriptor\n$"},
      {"a written output", "/dev/null", 0, 0, "^$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          redirectStdout(c.stdoutPath);
          holdClosedStandardStreams();
          // Opened after the guard, a file never becomes the standard output.
          int file = open("/dev/null", O_WRONLY);
          printf("the report\n");
          if (c.flushedBefore) flushStandardOutput();
          _exit(file > 2 ? exitStatusAfterOutput("prog", c.status, 2) : 99);
        },
        testing::ExitedWithCode(c.expected), c.stderrPattern);
  }
}
