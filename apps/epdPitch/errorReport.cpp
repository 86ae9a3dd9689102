/*
 * Prints printf-style messages on stderr after flushing pending standard output.
 */
#include "errorReport.h"

#include <cstdarg>
#include <cstdio>

#include "standardStreams.h"

namespace epdpitch {

void reportError(const char* format, ...) {
  flushStandardOutput();
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace epdpitch
