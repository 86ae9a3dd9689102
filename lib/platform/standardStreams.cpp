#include "standardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void holdClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = open("/dev/null", O_RDONLY);
    if (held > fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

int exitStatusAfterOutput(const char* program, int status, int failureStatus) {
  errno = 0;
  const bool flushed = fflush(stdout) == 0;
  const int error = errno;
  if (flushed && ferror(stdout) == 0) return status;
  if (!flushed && error != 0) {
    fprintf(stderr, "%s: cannot write to standard output: %s\n", program, strerror(error));
  } else {
    fprintf(stderr, "%s: cannot write to standard output\n", program);
  }
  return status != 0 ? status : failureStatus;
}
