#pragma once

#include "recogParam.h"

// Prints the argument count, the accepted range [1, maxArgs] and the first maxArgs usage lines.
void printArgumentCountError(int argCount, const char* program, int maxArgs);

// Copies each non-empty argument from position 2 on over its parameter. Fatal for an argument
// longer than its field. Returns false, after printing the refusal, when the txtFile argument
// is too long.
bool applyArgumentOverrides(int argc, char** argv, recogParam& param);
