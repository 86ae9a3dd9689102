#include "textFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "regularFile.h"

namespace {

constexpr size_t kBlock = 1 << 16;

struct TextCookie {
  int fd;
  std::vector<char> raw;  // bytes read from fd, not yet handed out
  int64_t end = -1;       // reading stops at this file offset (the size at opening); -1: at EOF
  size_t rawPos = 0;
  size_t rawLen = 0;
  bool pendingCr = false;  // a CR whose successor is not known yet
  bool eof = false;
};

// The bytes the next read may take: a file that grows while it is read is read no further
// than it was long when opened.
size_t readLimit(const TextCookie* c) {
  if (c->end < 0) return c->raw.size();
  off64_t pos = ::lseek64(c->fd, 0, SEEK_CUR);
  if (pos < 0 || pos >= c->end) return 0;
  return static_cast<size_t>(std::min<int64_t>(c->end - pos, static_cast<int64_t>(c->raw.size())));
}

bool refill(TextCookie* c) {
  if (c->eof) return false;
  for (;;) {
    size_t limit = readLimit(c);
    ssize_t n = limit > 0 ? ::read(c->fd, c->raw.data(), limit) : 0;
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
    // Everything up to the next CR goes out in one copy.
    size_t span = std::min(avail, size - produced);
    const char* cr = static_cast<const char*>(std::memchr(src, '\r', span));
    size_t plain = cr != nullptr ? static_cast<size_t>(cr - src) : span;
    std::memcpy(out + produced, src, plain);
    produced += plain;
    c->rawPos += plain;
    if (cr == nullptr) continue;
    c->rawPos += 1;
    if (plain + 1 == avail) {
      c->pendingCr = true;  // its successor is in the next block
    } else if (src[plain + 1] != '\n') {
      out[produced++] = '\r';
    }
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

// A failed write gives 0: glibc takes a negative result for a count, and then overruns its buffer.
ssize_t textWrite(void* cookie, const char* in, size_t size) {
  auto* c = static_cast<TextCookie*>(cookie);
  std::vector<char>& buf = c->raw;
  size_t used = 0;
  size_t i = 0;
  while (i < size) {
    if (buf.size() - used < 2) {
      if (!writeAll(c->fd, buf.data(), used)) return 0;
      used = 0;
    }
    // Copy up to the next LF in one piece, keeping room for the CR that goes before it.
    size_t span = std::min(size - i, buf.size() - used - 1);
    const char* lf = static_cast<const char*>(std::memchr(in + i, '\n', span));
    size_t plain = lf != nullptr ? static_cast<size_t>(lf - (in + i)) : span;
    std::memcpy(buf.data() + used, in + i, plain);
    used += plain;
    i += plain;
    if (lf != nullptr) {
      buf[used++] = '\r';
      buf[used++] = '\n';
      ++i;
    }
  }
  if (!writeAll(c->fd, buf.data(), used)) return 0;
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

// Editors may put a UTF-8 byte-order mark before the first line; it is no part of the text, and
// joined to a first key, word or time it would change what the file says.
void skipByteOrderMark(int fd) {
  static const char kMark[] = "\xEF\xBB\xBF";
  char start[3];
  if (::pread(fd, start, sizeof start, 0) == sizeof start && std::memcmp(start, kMark, sizeof start) == 0) {
    ::lseek64(fd, sizeof start, SEEK_SET);
  }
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

FILE* textStreamFromFd(int fd, const char* mode, int64_t readEnd) {
  auto* cookie = new TextCookie{fd, std::vector<char>(kBlock), readEnd};
  cookie_io_functions_t io{textRead, textWrite, textSeek, textClose};
  char cookieMode[3] = {mode[0], std::strchr(mode, '+') ? '+' : '\0', '\0'};
  FILE* f = fopencookie(cookie, cookieMode, io);
  if (f == nullptr) {
    ::close(fd);
    delete cookie;
  }
  return f;
}

size_t textFromFileBytes(char* bytes, size_t size) {
  if (size == 0) return 0;
  static const char kMark[] = "\xEF\xBB\xBF";
  const size_t start = size >= 3 && std::memcmp(bytes, kMark, 3) == 0 ? 3 : 0;
  const char* const end = bytes + size;
  const char* from = bytes + start;
  char* to = bytes;
  while (const char* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<size_t>(end - from)))) {
    const size_t kept = static_cast<size_t>(cr - from) + (cr + 1 < end && cr[1] == '\n' ? 0 : 1);
    if (to != from) std::memmove(to, from, kept);
    to += kept;
    from = cr + 1;
  }
  if (to != from) std::memmove(to, from, static_cast<size_t>(end - from));
  return static_cast<size_t>(to - bytes) + static_cast<size_t>(end - from);
}

FILE* fileOpen(const char* path, const char* mode, int64_t* size) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  int flags = openFlags(mode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  int64_t bytes = 0;
  int fd = openRegularFile(path, flags, &bytes);
  if (fd < 0) return nullptr;
  if (size != nullptr) *size = bytes;
  if (isTextMode(mode)) {
    const bool reading = (flags & O_ACCMODE) == O_RDONLY;
    if (reading) skipByteOrderMark(fd);
    return textStreamFromFd(fd, mode, reading ? bytes : -1);
  }
  FILE* f = ::fdopen(fd, mode);
  if (f == nullptr) ::close(fd);
  return f;
}
