#pragma once
// Reading standard input and waiting.
#include <string>

namespace oldUtility {

// One line of standard input as fgets would give it with a 256-byte buffer: at most 255
// characters, the line end kept, a CR before the LF dropped. Fatal at the end of input.
void stdinReadLine(std::string& line);

// Prints "Hit RETURN to continue ...", then reads one character (EOF at the end of input).
int pauseForReturn();

// Sleeps until a millisecond clock (counted from a fixed start reference) has advanced by at
// least 1000 n; returns the last value read from it.
long long waitSeconds(double n);

}  // namespace oldUtility
