#pragma once

namespace epdpitch {

// The whole program: "epdPitch file.wav" writes "volume.txt", "volTh1.txt", "volTh2.txt" and
// "pitch.txt" into the current folder. Returns the exit status: 0 after a run, 1 for another
// number of arguments, a file that cannot be read or is too short, or an output not written.
int runEpdPitch(int argc, char** argv);

}  // namespace epdpitch
