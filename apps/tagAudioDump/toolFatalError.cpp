// The fatal-error routine of tagAudioDump: print, log into the current folder, exit with 1.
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
