/*
 * Chooses the temporary folder from the environment, scanning environ directly when neither fixed
 * spelling of temp is set.
 */
#include "tempFolder.h"

#include <cstdlib>
#include <strings.h>

extern char** environ;

namespace {

const char* nonEmpty(const char* v) { return (v != nullptr && *v != '\0') ? v : nullptr; }

const char* tempAnyCase() {
  if (const char* v = nonEmpty(std::getenv("temp"))) return v;
  if (const char* v = nonEmpty(std::getenv("TEMP"))) return v;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    // The name and the "=" are matched together, so a variable such as TEMPDIR is not taken.
    if (strncasecmp(*e, "temp=", 5) == 0) {
      if (const char* v = nonEmpty(*e + 5)) return v;
    }
  }
  return nullptr;
}

}  // namespace

std::string tempFolder() {
  if (const char* v = tempAnyCase()) return v;
  if (const char* v = nonEmpty(std::getenv("TMPDIR"))) return v;
  return "/tmp";
}
