/*
 * Gives the tests process and file plumbing: scratch directories, scoped changes to the
 * environment and stdout, text masks, file helpers and a process runner. ScratchDir, EnvGuard and
 * StdoutCapture undo their changes in their destructors. runProcess forks a child with optional
 * limits and returns its status, output, peak memory and CPU time. The child's stdout and stderr
 * go through childStream, either to spool files read after it ends or, with a file-size limit,
 * through pipes that threads drain while it runs. waitOrKill enforces a timeout with a pidfd.
 * toolAvailable probes Python modules, a dictionary file or PATH.
 */
#include "testSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cmath>
#include <strings.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "fileSizeLimit.h"

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// A mkdtemp/mkstemp template in the build tree's scratch area: tests never write into /tmp.
std::vector<char> scratchTemplate(const std::string& prefix) {
  std::string base = std::string(TEST_SCRATCH_ROOT);
  fs::create_directories(base);
  std::string tmpl = base + "/" + prefix + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  // mkdtemp and mkstemp rewrite the X's in place, so they need a writable zero-terminated buffer.
  buf.push_back('\0');
  return buf;
}

}  // namespace

ScratchDir::ScratchDir() {
  std::vector<char> buf = scratchTemplate("t");
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = buf.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing when removal fails.
  fs::remove_all(m_path, ec);
}

void EnvGuard::remember(const std::string& name) {
  // Only a name's first change is saved, so the destructor restores the value from before the
  // guard touched it.
  for (const auto& s : m_saved) {
    if (s.first == name) return;
  }
  const char* v = getenv(name.c_str());
  // A variable that was unset is saved as nullopt, so the destructor unsets it again instead of
  // setting it empty.
  m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
}

void EnvGuard::set(const std::string& name, const std::string& value) {
  remember(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void EnvGuard::unset(const std::string& name) {
  remember(name);
  unsetenv(name.c_str());
}

void EnvGuard::redirectTemp(const std::string& dir) {
  std::vector<std::string> spellings;
  for (char** e = environ; *e != nullptr; ++e) {
    // Matches any case spelling such as "Temp=" or "TEMP="; the saved name is the first four
    // characters.
    if (strncasecmp(*e, "temp=", 5) == 0) spellings.emplace_back(*e, 4);
  }
  // Every existing spelling is removed first, so only the two set below remain.
  for (const auto& s : spellings) unset(s);
  set("temp", dir);
  set("TEMP", dir);
  set("TMPDIR", dir);
}

EnvGuard::~EnvGuard() {
  // Restored in reverse order of saving.
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
    if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
    else unsetenv(it->first.c_str());
  }
}

StdoutCapture::StdoutCapture() {
  // Output buffered before the capture is flushed so it does not land in the captured file.
  fflush(stdout);
  std::vector<char> buf = scratchTemplate("stdout");
  int fd = mkstemp(buf.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  m_path = buf.data();
  // fd 1 now points at the scratch file; the saved duplicate lets finish restore the original.
  m_savedFd = dup(1);
  dup2(fd, 1);
  close(fd);
}

std::string StdoutCapture::finish() {
  // m_done lets the destructor call finish again after an explicit call and get the same text
  // back.
  if (!m_done) {
    // Flushed before restoring, or buffered text would reach the real stdout.
    fflush(stdout);
    dup2(m_savedFd, 1);
    close(m_savedFd);
    m_text = readFile(m_path);
    unlink(m_path.c_str());
    m_done = true;
  }
  return m_text;
}

StdoutCapture::~StdoutCapture() { finish(); }

void stdoutToFullDevice() {
  fflush(stdout);
  // Writes to /dev/full fail with ENOSPC, so code under test sees its stdout writes fail.
  const int full = open("/dev/full", O_WRONLY);
  if (full < 0) throw std::runtime_error("cannot open /dev/full");
  dup2(full, 1);
  close(full);
}

std::string maskTimings(const std::string& text) {
  std::string masked;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(begin, end - begin);
    // "12.34 sec: decode" becomes "T sec: decode": leading digits and dots followed by " sec:".
    size_t digits = line.find_first_not_of("0123456789.");
    // digits > 0 needs at least one leading digit or dot; npos means the line has nothing else.
    if (digits > 0 && digits != std::string::npos && line.compare(digits, 5, " sec:") == 0) {
      line = "T" + line.substr(digits);
    }
    masked += line;
    begin = end;
  }
  return masked;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state after write reports a failed open as well as a failed write.
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  // A missing or unreadable file gives an empty string, not an error.
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Sorted so the result does not depend on the directory's order.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string drain(int fd) {
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    // A read interrupted by a signal is retried; end of file or any other error stops.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

namespace {

// Waits for the child for at most timeoutSeconds (0: without limit), then kills it. The pidfd
// wakes the wait the moment the child ends, so a quick child costs no polling delay.
bool waitOrKill(pid_t pid, double timeoutSeconds, int& status, struct rusage& usage) {
  bool killed = false;
  if (timeoutSeconds > 0) {
    // The pidfd becomes readable when the child exits.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) throw std::runtime_error("pidfd_open failed");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      struct pollfd p = {pidfd, POLLIN, 0};
      // Waits the remaining milliseconds plus 1, so truncation cannot wake it early. A deadline
      // already passed counts as a timeout.
      int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count()) + 1) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        kill(pid, SIGKILL);
        killed = true;
      }
      // Any result but an interrupted poll ends the loop, whether the child ended or time ran out.
      break;
    }
    close(pidfd);
  }
  // wait4 runs in every case, so the child is reaped and status and usage are filled even after a
  // kill.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return killed;
}

// A stream of the child written to a file, or through a pipe that a thread drains while the
// child runs (a full pipe would stop the child).
class childStream {
 public:
  childStream(const std::string& path, bool piped) : m_path(path) {
    // O_CLOEXEC keeps the pipe out of the executed program except the end dup2 installs as stdout
    // or stderr, since dup2 drops the flag.
    if (piped && pipe2(m_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  ~childStream() {
    if (m_reader.joinable()) m_reader.join();
    for (int fd : m_pipe) {
      if (fd >= 0) close(fd);
    }
  }
  childStream(const childStream&) = delete;
  childStream& operator=(const childStream&) = delete;

  // In the child: the descriptor to write to.
  int openForChild() const {
    // Without a pipe the child opens and truncates the file itself.
    return m_pipe[1] >= 0 ? m_pipe[1] : open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  // In the parent, once the child runs.
  void startDraining() {
    if (m_pipe[0] < 0) return;
    // The parent must close its write end, or the reader would never see end of file.
    close(m_pipe[1]);
    m_pipe[1] = -1;
    // Reading while the child runs keeps a full pipe from blocking it.
    m_reader = std::thread([this] { m_text = drain(m_pipe[0]); });
  }
  // In the parent, once the child has ended: all it wrote.
  std::string text() {
    if (m_reader.joinable()) {
      m_reader.join();
      return m_text;
    }
    // Without a pipe the output is read from the file the child wrote.
    int fd = open(m_path.c_str(), O_RDONLY);
    std::string text = drain(fd);
    close(fd);
    return text;
  }

 private:
  std::string m_path;
  int m_pipe[2] = {-1, -1};
  std::thread m_reader;
  std::string m_text;
};

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  ScratchDir spool;
  const bool piped = options.fileSizeBytes > 0;
  // An empty stdoutPath captures stdout into r.out; otherwise it goes to that file and r.out stays
  // empty.
  const bool captured = options.stdoutPath.empty();
  childStream out(captured ? spool.file("out") : options.stdoutPath, piped && captured);
  childStream err(spool.file("err"), piped);
  // Flushed before fork, or buffered parent output could be written by both processes.
  fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // stdin is /dev/null, so a program reading input gets end of file at once.
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(out.openForChild(), 1);
    dup2(err.openForChild(), 2);
    // 126 and 125 mark set-up failures in the child and 127 a failed exec, and they show up in
    // r.status.
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
    if (options.addressSpaceKb > 0) {
      // addressSpaceKb is in KiB, while RLIMIT_AS takes bytes.
      rlim_t bytes = static_cast<rlim_t>(options.addressSpaceKb) * 1024;
      struct rlimit limit = {bytes, bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    if (options.cpuSeconds > 0) {
      // Soft and hard limits alike: SIGKILL, not a SIGXCPU that could dump a core.
      rlim_t seconds = static_cast<rlim_t>(std::ceil(options.cpuSeconds));
      struct rlimit limit = {seconds, seconds};
      if (setrlimit(RLIMIT_CPU, &limit) != 0) _exit(125);
    }
    if (options.fileSizeBytes > 0) limitFileSize(static_cast<rlim_t>(options.fileSizeBytes));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // Draining starts after fork, once the child holds its own copies of the write ends.
  out.startDraining();
  err.startDraining();
  int status = 0;
  struct rusage usage {};
  ProcessResult r;
  r.timedOut = waitOrKill(pid, options.timeoutSeconds, status, usage);
  // A death by signal reports 128 plus the signal number: SIGKILL gives 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.peakKb = usage.ru_maxrss;
  // User and system time are summed, whole seconds and microseconds separately.
  r.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // Read before spool's destructor removes the spool files.
  r.err = err.text();
  if (captured) r.out = out.text();
  return r;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& workDir) {
  ProcessOptions options;
  options.workDir = workDir;
  return runProcess(argv, options);
}

bool toolAvailable(const std::string& tool) {
  if (tool == "numpy" || tool == "scipy" || tool == "networkx") {
    // Each module is probed once; the static map keeps the answer for the rest of the run.
    static std::map<std::string, bool> importable;
    auto it = importable.find(tool);
    if (it == importable.end()) {
      it = importable.emplace(tool, runProcess({python3Path(), "-c", "import " + tool}).status == 0).first;
    }
    return it->second;
  }
  // The en-us model counts as present when its dictionary file is readable.
  if (tool == "pocketsphinx-en-us") return access(cmudictPath().c_str(), R_OK) == 0;
  // A name with a slash is checked as a path; otherwise each non-empty PATH entry is tried.
  if (tool.find('/') != std::string::npos) return access(tool.c_str(), X_OK) == 0;
  const char* path = getenv("PATH");
  std::stringstream ss(path ? path : "");
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string cmudictPath() { return "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"; }

// Prefers /usr/bin/python3 when it is executable, otherwise leaves the lookup to PATH.
std::string python3Path() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

std::string projectRoot() { return PROJECT_ROOT_DIR; }

std::string englishDataDir() {
  std::string dir = projectRoot() + "/../shared/data/english";
  // Gives an empty string when the shared English data directory is absent.
  return fs::is_directory(dir) ? dir : std::string();
}

}  // namespace testsupport
