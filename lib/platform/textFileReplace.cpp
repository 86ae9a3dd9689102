/*
 * Replaces a file by writing its lines into a freshly created file beside it and renaming that
 * onto the path. createBeside finds an unused name, writeLines fills the text stream and surfaces
 * buffered errors, and textFileReplace chains the steps and removes the new file on any failure.
 */
#include "textFileReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "textFile.h"

namespace {

// A name beside path that did not exist, created and opened for writing; -1 when none could be.
int createBeside(const std::string& path, std::string& name) {
  // Seeded once per process and shared by all calls; mixing in the process id keeps two processes
  // from drawing the same suffixes.
  static std::mt19937_64 generator(std::random_device{}() ^ static_cast<unsigned long long>(getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(generator()));
    name = path + suffix;
    // O_EXCL makes the open fail on any existing name, a planted link included, so only a file
    // this call created is written.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name clash tries again; any other error returns at once with errno set.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeLines(FILE* stream, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (fwrite(line.data(), 1, line.size(), stream) != line.size()) return false;
    if (fputc('\n', stream) == EOF) return false;
  }
  // fflush pushes out the buffered bytes, so a write failure shows here rather than being lost.
  return fflush(stream) == 0 && ferror(stream) == 0;
}

}  // namespace

bool textFileReplace(const char* path, const std::vector<std::string>& lines) {
  if (path == nullptr || *path == '\0') {
    errno = EINVAL;
    return false;
  }
  std::string temporary;
  int fd = createBeside(path, temporary);
  if (fd < 0) return false;
  FILE* stream = textStreamFromFd(fd, "w");
  // textStreamFromFd has already closed the descriptor, so only the name is left to remove.
  if (stream == nullptr) {
    ::unlink(temporary.c_str());
    return false;
  }
  bool done = writeLines(stream, lines);
  // fclose runs even after a failed write, so the stream is always freed.
  done = fclose(stream) == 0 && done;
  done = done && ::rename(temporary.c_str(), path) == 0;
  if (!done) {
    // unlink may overwrite errno, so the cause of the failure is kept around it.
    int savedErrno = errno;
    ::unlink(temporary.c_str());
    errno = savedErrno;
  }
  return done;
}
