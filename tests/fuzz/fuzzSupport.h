#pragma once
// What every fuzz target shares. The target's own file defines LLVMFuzzerTestOneInput;
// fuzzSupport.cpp defines LLVMFuzzerInitialize, which points "temp" at a scratch folder so
// that the error logs of fatal errors stay out of the way.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The scratch folder that "temp" names (removed at a normal exit).
const std::string& fuzzScratchFolder();

// A broken invariant is a finding: print what broke and abort.
void fuzzRequire(bool holds, const std::string& what);
