#include "runEpdPitch.h"
#include "standardStreams.h"

int main(int argc, char** argv) {
  holdClosedStandardStreams();
  return exitStatusAfterOutput("epdPitch", epdpitch::runEpdPitch(argc, argv), 1);
}
