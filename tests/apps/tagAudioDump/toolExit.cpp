/*
 * Death-test helpers for the tool's fatal paths: a fixed clock, a runner that runs an action in a
 * child process and gathers its standard output and error log, and a check of the fatal line's
 * format.
 */
#include "toolExit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cctype>

#include "fileSizeLimit.h"
#include "localTime.h"
#include "testSupport.h"

using namespace testsupport;

// Every other field is left at zero; tm_year counts from 1900 and tm_mon from 0. The error log
// name expected in these tests is built from this time.
bool fixedTestTime(struct tm* out) {
  *out = {};
  out->tm_year = 2014 - 1900;
  out->tm_mon = 0;
  out->tm_mday = 2;
  out->tm_hour = 3;
  out->tm_min = 4;
  out->tm_sec = 5;
  return true;
}

ToolExit toolExitOf(const std::function<void()>& action, int status, rlim_t fileSizeBytes) {
  ScratchDir dir;
  const std::string outPath = dir.file("stdout.txt");
  int pipeFds[2] = {-1, -1};
  // The pipe exists only for size-limited runs; if it cannot be made, the test is marked failed
  // but goes on.
  if (fileSizeBytes > 0 && pipe(pipeFds) != 0) ADD_FAILURE() << "pipe failed";
  // Nothing buffered in the parent may reach the child's output.
  fflush(stdout);
  // The caller's hook is kept and put back after the child has run.
  LocalTimeHook previous = setLocalTimeHook(fixedTestTime);
  // Exit 99 marks a failed setup and 98 an action that returned, so neither can pass for the
  // expected status.
  EXPECT_EXIT(
      {
        int fd = fileSizeBytes > 0 ? pipeFds[1] : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0 || chdir(dir.path().c_str()) != 0) _exit(99);
        if (fileSizeBytes > 0) limitFileSize(fileSizeBytes);
        action();
        fflush(stdout);
        _exit(98);
      },
      testing::ExitedWithCode(status), "");
  setLocalTimeHook(previous);
  ToolExit result;
  if (fileSizeBytes > 0) {
    // The parent's write end must be closed, or read would never see end of file.
    close(pipeFds[1]);
    char block[4096];
    for (ssize_t n; (n = read(pipeFds[0], block, sizeof block)) > 0;) result.out.append(block, static_cast<size_t>(n));
    close(pipeFds[0]);
  } else {
    result.out = readFile(outPath);
  }
  std::string log = dir.file("error_20140102_030405.log");
  result.logged = access(log.c_str(), F_OK) == 0;
  if (result.logged) result.log = readFile(log);
  return result;
}

// Needs the head, then at least one character, all digits, then the tail; an out exactly as long
// as head plus tail has no number and is refused.
bool isToolFatalLine(const std::string& out, const std::string& text) {
  const std::string head = text + " (line ";
  const std::string tail = " of file ../../../utility/utility)\n";
  if (out.size() <= head.size() + tail.size() || out.compare(0, head.size(), head) != 0 ||
      out.compare(out.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  for (size_t i = head.size(); i < out.size() - tail.size(); ++i) {
    if (!isdigit(static_cast<unsigned char>(out[i]))) return false;
  }
  return true;
}
