#include "textFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kBlock = 1 << 16;

struct TextCookie {
  int fd;
  std::vector<char> raw;  // bytes read from fd, not yet handed out
  size_t rawPos = 0;
  size_t rawLen = 0;
  bool pendingCr = false;  // a CR whose successor is not known yet
  bool eof = false;
};

bool refill(TextCookie* c) {
  if (c->eof) return false;
  for (;;) {
    ssize_t n = ::read(c->fd, c->raw.data(), c->raw.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      c->eof = true;
      return false;
    }
    c->rawPos = 0;
    c->rawLen = static_cast<size_t>(n);
    return true;
  }
}

ssize_t textRead(void* cookie, char* out, size_t size) {
  auto* c = static_cast<TextCookie*>(cookie);
  size_t produced = 0;
  while (produced < size) {
    if (c->rawPos == c->rawLen && !refill(c)) {
      if (c->pendingCr) {  // a CR at the very end of the file stays
        out[produced++] = '\r';
        c->pendingCr = false;
      }
      break;
    }
    const char* src = c->raw.data() + c->rawPos;
    size_t avail = c->rawLen - c->rawPos;
    if (c->pendingCr) {
      c->pendingCr = false;
      if (src[0] != '\n') out[produced++] = '\r';
      continue;
    }
    size_t i = 0;
    while (i < avail && produced < size) {
      char ch = src[i];
      if (ch == '\r') {
        if (i + 1 < avail) {
          if (src[i + 1] != '\n') out[produced++] = '\r';
          ++i;
          continue;
        }
        c->pendingCr = true;
        ++i;
        break;
      }
      out[produced++] = ch;
      ++i;
    }
    c->rawPos += i;
  }
  return static_cast<ssize_t>(produced);
}

bool writeAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd, data, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

ssize_t textWrite(void* cookie, const char* in, size_t size) {
  auto* c = static_cast<TextCookie*>(cookie);
  std::vector<char>& buf = c->raw;
  size_t used = 0;
  for (size_t i = 0; i < size; ++i) {
    if (used + 2 > buf.size()) {
      if (!writeAll(c->fd, buf.data(), used)) return -1;
      used = 0;
    }
    if (in[i] == '\n') buf[used++] = '\r';
    buf[used++] = in[i];
  }
  if (!writeAll(c->fd, buf.data(), used)) return -1;
  return static_cast<ssize_t>(size);
}

int textSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<TextCookie*>(cookie);
  off64_t pos;
  if (whence == SEEK_CUR) {
    // Positions are raw byte offsets; unread buffered bytes are not yet consumed.
    pos = ::lseek64(c->fd, 0, SEEK_CUR);
    if (pos < 0) return -1;
    pos -= static_cast<off64_t>(c->rawLen - c->rawPos) + (c->pendingCr ? 1 : 0);
    if (*offset == 0) {
      *offset = pos;
      return 0;
    }
    pos = ::lseek64(c->fd, pos + *offset, SEEK_SET);
  } else {
    pos = ::lseek64(c->fd, *offset, whence);
  }
  if (pos < 0) return -1;
  c->rawPos = c->rawLen = 0;
  c->pendingCr = false;
  c->eof = false;
  *offset = pos;
  return 0;
}

int textClose(void* cookie) {
  auto* c = static_cast<TextCookie*>(cookie);
  int rc = ::close(c->fd);
  delete c;
  return rc;
}

bool isDirectory(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

int openFlags(const char* mode) {
  bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r': return plus ? O_RDWR : O_RDONLY;
    case 'w': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return -1;
  }
}

}  // namespace

bool isTextMode(const char* mode) { return mode != nullptr && std::strchr(mode, 'b') == nullptr; }

FILE* textStreamFromFd(int fd, const char* mode) {
  auto* cookie = new TextCookie{fd, std::vector<char>(kBlock)};
  cookie_io_functions_t io{textRead, textWrite, textSeek, textClose};
  char cookieMode[3] = {mode[0], std::strchr(mode, '+') ? '+' : '\0', '\0'};
  FILE* f = fopencookie(cookie, cookieMode, io);
  if (f == nullptr) {
    ::close(fd);
    delete cookie;
  }
  return f;
}

FILE* fileOpen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  int flags = openFlags(mode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  int fd = ::open(path, flags | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (isDirectory(fd)) {
    ::close(fd);
    errno = EISDIR;
    return nullptr;
  }
  if (isTextMode(mode)) return textStreamFromFd(fd, mode);
  FILE* f = ::fdopen(fd, mode);
  if (f == nullptr) ::close(fd);
  return f;
}
