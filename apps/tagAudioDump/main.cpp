#include <new>

#include "fatalError.h"
#include "runTagAudioDump.h"

int main(int argc, char** argv) {
  try {
    return runTagAudioDump(argc, argv);
  } catch (const std::bad_alloc&) {
    fatalErrorf("Out of memory reading %s", argc > 1 ? argv[1] : "");
  }
}
