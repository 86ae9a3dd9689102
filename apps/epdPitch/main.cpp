#include <new>

#include "errorReport.h"
#include "runEpdPitch.h"

int main(int argc, char** argv) {
  try {
    return epdpitch::runEpdPitch(argc, argv);
  } catch (const std::bad_alloc&) {
    epdpitch::reportError("epdPitch: out of memory reading %s\n", argc > 1 ? argv[1] : "");
    return 1;
  }
}
