/*
 * Gives every fuzz target a scratch folder, made once per process under TMPDIR or /tmp. On
 * start-up the "temp" environment variable is pointed at the folder, and the folder is removed at
 * a normal exit. fuzzRequire turns a false condition into a printed message and an abort.
 */
#include "fuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string makeScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fuzz-temp.XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's name.
  if (mkdtemp(pattern.data()) == nullptr) {
    perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

void removeScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(fuzzScratchFolder(), ignored);
}

}  // namespace

const std::string& fuzzScratchFolder() {
  static const std::string folder = makeScratchFolder();
  return folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("temp", fuzzScratchFolder().c_str(), 1);
  std::atexit(removeScratchFolder);
  return 0;
}

void fuzzRequire(bool holds, const std::string& what) {
  if (holds) return;
  fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}
