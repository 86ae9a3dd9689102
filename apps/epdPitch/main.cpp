/*
 * Runs epdPitch with held standard streams and reports running out of memory.
 */
#include <new>

#include "errorReport.h"
#include "runEpdPitch.h"
#include "standardStreams.h"

int main(int argc, char** argv) {
  holdClosedStandardStreams();
  // Stays 1 when bad_alloc interrupts the run.
  int status = 1;
  try {
    status = epdpitch::runEpdPitch(argc, argv);
  } catch (const std::bad_alloc&) {
    epdpitch::reportError("epdPitch: out of memory reading %s\n", argc > 1 ? argv[1] : "");
  }
  return exitStatusAfterOutput("epdPitch", status, 1);
}
