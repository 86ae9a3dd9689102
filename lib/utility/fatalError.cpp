#include "fatalError.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regularFile.h"
#include "textFile.h"

void fatalErrorf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fatalErrorv(format, args);
}

void fatalErrorv(const char* format, va_list args) {
  char message[1000];
  vsnprintf(message, sizeof message, format, args);
  fatalError(message);
}

std::string errorLogName(const struct tm& when) {
  char name[96];  // room for every int the fields can hold
  snprintf(name, sizeof name, "error_%4d%02d%02d_%02d%02d%02d.log", when.tm_year + 1900,
           when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  return name;
}

bool writeErrorLog(const std::string& path, const char* message) {
  return writeLogLine(path, ("Error: " + std::string(message)).c_str());
}

bool writeLogLine(const std::string& path, const char* line) {
  // The name is predictable and the folder may be shared: whatever is planted there (a FIFO
  // that would block, a link, a device) is left untouched. Truncated only once known to be a
  // file of its own, since a hard link would pass the truncation on to its target.
  struct stat st;
  int fd = openAndDescribe(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW, 0600, st);
  if (fd < 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  FILE* log = textStreamFromFd(fd, "w");
  if (log == nullptr) return false;
  fprintf(log, "%s\n", line);
  return fclose(log) == 0;
}
