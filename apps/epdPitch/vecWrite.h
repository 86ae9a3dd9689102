#pragma once

namespace epdpitch {

// Create (or truncate) the file and write the n values, each followed by one blank and no line
// end: "%d " or "%f " in the C locale. A file that cannot be created or fully written prints
// "epdPitch: cannot write <path>" on the error stream and gives false.
bool intVecWrite(const int* v, int n, const char* path);
bool doubleVecWrite(const double* v, int n, const char* path);

}  // namespace epdpitch
