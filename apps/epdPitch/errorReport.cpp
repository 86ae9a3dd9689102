#include "errorReport.h"

#include <cstdarg>
#include <cstdio>

namespace epdpitch {

void reportError(const char* format, ...) {
  fflush(stdout);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace epdpitch
