#pragma once
// Watching the tool's fatal paths, which end the process.
#include <ctime>
#include <functional>
#include <string>
#include <sys/resource.h>

// What a fatal path of the tool left behind: standard output and the error log it wrote into
// the current folder.
struct ToolExit {
  std::string out;
  bool logged = false;
  std::string log;
};

// A local-time hook that answers 2014-01-02 03:04:05.
bool fixedTestTime(struct tm* out);

// Runs action in a death-test child whose current folder is a scratch folder, with the clock
// fixed at 2014-01-02 03:04:05 and standard output sent to a file; the child must end with the
// exit status. With fileSizeBytes, the child's files are at most that long (fileSizeLimit.h), and
// its standard output goes through a pipe instead, which the limit does not reach (its buffer
// holds the few lines of a fatal path until the child has ended).
ToolExit toolExitOf(const std::function<void()>& action, int status = 1, rlim_t fileSizeBytes = 0);

// Whether out is exactly one line: the text followed by
// " (line <number> of file ../../../utility/utility)".
bool isToolFatalLine(const std::string& out, const std::string& text);
