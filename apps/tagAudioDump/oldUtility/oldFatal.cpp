/*
 * Formats the message into a 1000-byte buffer, truncating anything longer, and passes it with the
 * line and the tool's source name to fatalErrorf.
 */
#include "oldFatal.h"

#include <cstdarg>
#include <cstdio>

#include "fatalError.h"
#include "toolFatalError.h"

namespace oldUtility {

void fatalAt(int line, const char* format, ...) {
  char text[1000];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  fatalErrorf("%s (line %d of file %s)", text, line, kToolUtilitySource);
}

}  // namespace oldUtility
