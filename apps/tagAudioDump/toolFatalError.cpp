// The fatal-error routine of tagAudioDump: print, log into the current folder, exit with 1.
#include "toolFatalError.h"

#include <cstdio>
#include <cstdlib>

#include "fatalError.h"
#include "localTime.h"

void fatalError(const char* message) {
  printf("%s\n", message);
  struct tm now {};
  if (localTimeNow(&now)) writeLogLine(errorLogName(now), message);
  exit(1);
}

void fatalCannotOpen(const char* path) {
  fatalErrorf("Cannot open file %s (line %d of file %s)", path, 82, kToolUtilitySource);
}

void errorExit(const char* message) { fatalError(message); }
