#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the build tree's scratch area, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Sets or unsets environment variables for a scope and restores them afterwards.
class EnvGuard {
 public:
  EnvGuard() = default;
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);
  // Points temp, TEMP and TMPDIR at dir, and removes every other spelling of "temp".
  void redirectTemp(const std::string& dir);

 private:
  void remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Captures everything written to file descriptor 1 (stdio and iostreams alike).
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  // Stops capturing (once) and returns what was written.
  std::string finish();

 private:
  int m_savedFd = -1;
  std::string m_path;
  bool m_done = false;
  std::string m_text;
};

// Flushes standard output, then puts the full device /dev/full in its place for good: for the
// child of a death test.
void stdoutToFullDevice();

// The console text with the elapsed time of every timing line ("%4.3f sec: ...") replaced by T.
std::string maskTimings(const std::string& text);

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
std::vector<std::string> listDir(const std::string& dir);

// Result of running a program: exit status (or 128 + signal), stdout and stderr bytes.
struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
  bool timedOut = false;  // killed when its time ran out (status is then 128 + SIGKILL)
  long peakKb = 0;        // the child's peak resident memory (ru_maxrss), in KiB
  double cpuSeconds = 0;  // the child's CPU time, user and system
};
struct ProcessOptions {
  std::string workDir;     // empty: the current folder
  std::string stdoutPath;  // empty: standard output is captured into out; else written to this file
  double timeoutSeconds = 0;  // 0: no limit; else the child is killed once it has run this long
  // 0: no limit; else the child is killed once its CPU time reaches this, rounded up to whole seconds
  double cpuSeconds = 0;
  long addressSpaceKb = 0;    // 0: no limit; else the child's address space (RLIMIT_AS), in KiB
  // 0: no limit; else writes past this size fail in every regular file the child writes, as on a
  // full disk (fileSizeLimit.h). Its captured streams then go through pipes, which the limit does
  // not reach, so that the console stays whole.
  long fileSizeBytes = 0;
};
// Runs argv[0] with the given arguments, no stdin.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options);
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& workDir = "");

// True when an external tool is on PATH ("numpy", "scipy", "networkx": when python3Path()
// imports it; "pocketsphinx-en-us": when cmudictPath() can be read). When
// REQUIRE_EXTERNAL_TOOLS is set (as the test script sets it) a missing tool fails the calling
// test instead of skipping it.
bool toolAvailable(const std::string& tool);
// The pronouncing dictionary of Debian's pocketsphinx-en-us.
std::string cmudictPath();
// The Debian python3 (where numpy and friends are installed), else python3 from PATH.
std::string python3Path();
// The project's root (for ../shared/data) as seen from the tests.
std::string projectRoot();
// ../shared/data/english when present, else empty.
std::string englishDataDir();

}  // namespace testsupport

// Skips the test (or fails it under REQUIRE_EXTERNAL_TOOLS) when the tool is missing.
#define REQUIRE_TOOL(tool)                                                              \
  do {                                                                                  \
    if (!::testsupport::toolAvailable(tool)) {                                          \
      if (std::getenv("REQUIRE_EXTERNAL_TOOLS")) FAIL() << "required tool missing: " << tool; \
      GTEST_SKIP() << "tool missing: " << tool;                                         \
    }                                                                                   \
  } while (0)
