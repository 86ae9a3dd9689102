#include "vecWrite.h"

#include <cstdio>
#include <string>

#include "errorReport.h"
#include "textFile.h"

namespace epdpitch {

namespace {

// The whole text in one write, checked through the close.
bool writeText(const char* path, const std::string& text) {
  FILE* f = fileOpen(path, "w");
  bool ok = f != nullptr;
  if (ok) {
    ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = fclose(f) == 0 && ok;
  }
  if (!ok) reportError("epdPitch: cannot write %s\n", path);
  return ok;
}

template <typename T>
bool vecWrite(const T* v, int n, const char* format, const char* path) {
  std::string text;
  char field[400];  // "%f " of the largest double takes 318 characters
  for (int i = 0; i < n; ++i) {
    int len = snprintf(field, sizeof field, format, v[i]);
    text.append(field, static_cast<size_t>(len));
  }
  return writeText(path, text);
}

}  // namespace

bool intVecWrite(const int* v, int n, const char* path) { return vecWrite(v, n, "%d ", path); }

bool doubleVecWrite(const double* v, int n, const char* path) { return vecWrite(v, n, "%f ", path); }

}  // namespace epdpitch
