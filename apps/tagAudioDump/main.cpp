#include "runTagAudioDump.h"
#include "standardStreams.h"

int main(int argc, char** argv) {
  holdClosedStandardStreams();
  return exitStatusAfterOutput("tagAudioDump", runTagAudioDump(argc, argv), 1);
}
