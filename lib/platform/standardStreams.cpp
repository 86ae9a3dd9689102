/*
 * Guards the standard descriptors and reports lost standard output. The errno of the first failed
 * flush is kept in a file-level variable, which exitStatusAfterOutput reads at the end.
 */
#include "standardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void holdClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    // Only descriptors that fcntl reports as EBADF are filled. open returns the lowest free
    // number, so when that is fd itself it already sits in place and is kept.
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = open("/dev/null", O_RDONLY);
    if (held > fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

namespace {

int firstOutputError = 0;  // errno of the first failed flush of standard output; 0: none failed

}  // namespace

bool flushStandardOutput() {
  errno = 0;
  if (fflush(stdout) == 0) return true;
  if (firstOutputError == 0) firstOutputError = errno;
  return false;
}

int exitStatusAfterOutput(const char* program, int status, int failureStatus) {
  // ferror also catches a write error from an earlier flush when this last flush had nothing left
  // and succeeded.
  if (flushStandardOutput() && ferror(stdout) == 0) return status;
  if (firstOutputError != 0) {
    fprintf(stderr, "%s: cannot write to standard output: %s\n", program, strerror(firstOutputError));
  } else {
    fprintf(stderr, "%s: cannot write to standard output\n", program);
  }
  return status != 0 ? status : failureStatus;
}
