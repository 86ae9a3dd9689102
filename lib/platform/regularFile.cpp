/*
 * Opens a path and runs fstat on the descriptor, so the type checked is that of what was actually
 * opened, not of a second lookup by name.
 */
#include "regularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int openAndDescribe(const char* path, int flags, mode_t mode, struct stat& st) {
  int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    // errno is saved around close, so the caller sees the fstat failure and not any error from
    // closing.
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int openRegularFile(const char* path, int flags, int64_t* size) {
  struct stat st;
  int fd = openAndDescribe(path, flags, 0666, st);
  if (fd < 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  if (size != nullptr) *size = static_cast<int64_t>(st.st_size);
  return fd;
}
