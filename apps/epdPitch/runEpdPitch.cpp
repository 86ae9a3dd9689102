#include "runEpdPitch.h"

#include <cstdio>
#include <vector>

#include "vecWrite.h"
#include "wavFile2pitch.h"

namespace epdpitch {

int runEpdPitch(int argc, char** argv) {
  if (argc != 2) {
    printf("No Wave File!\n");
    return 1;
  }
  std::vector<double> pitch;
  bool failed = false;
  // An unreadable file leaves the pitch empty, and "pitch.txt" is written empty.
  wavFile2pitch(pitch, argv[1], failed);
  if (!doubleVecWrite(pitch.data(), static_cast<int>(pitch.size()), "pitch.txt")) failed = true;
  return failed ? 1 : 0;
}

}  // namespace epdpitch
