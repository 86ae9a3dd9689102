/*
 * Runs the tool, turns running out of memory into a fatal message naming the first argument, and
 * passes the status through exitStatusAfterOutput.
 */
#include <new>

#include "fatalError.h"
#include "runTagAudioDump.h"
#include "standardStreams.h"

int main(int argc, char** argv) {
  holdClosedStandardStreams();
  int status = 1;
  try {
    status = runTagAudioDump(argc, argv);
  } catch (const std::bad_alloc&) {
    fatalErrorf("Out of memory reading %s", argc > 1 ? argv[1] : "");
  }
  return exitStatusAfterOutput("tagAudioDump", status, 1);
}
