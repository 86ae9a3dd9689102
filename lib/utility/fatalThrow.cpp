// The fatal-error routine of speechScorer: log into the temporary folder, then throw.
#include <cstdio>

#include "fatalError.h"
#include "localTime.h"
#include "standardStreams.h"
#include "tempFolder.h"

void fatalError(const char* message) {
  struct tm now {};
  if (localTimeNow(&now)) {
    std::string path = tempFolder() + "/" + errorLogName(now);
    // The log path has a 1000-byte field: a longer one gets no log.
    if (path.size() < 1000 && writeErrorLog(path, message)) {
      printf("\nSaved error log at %s...\n", path.c_str());
      flushStandardOutput();
    }
  }
  throw FatalError(message);
}

void fatalCannotOpen(const char* path) { fatalErrorf("Cannot open file %s (line %d of %s)", path, 100, "lib\\utility"); }
