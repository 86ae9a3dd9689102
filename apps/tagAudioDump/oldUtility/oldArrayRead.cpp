// Arrays read as text or binary by the file's extension.
#include <cstring>

#include "fileUtil.h"
#include "oldFatal.h"
#include "oldFiles.h"

namespace oldUtility {

namespace {

// Only the exact lower- or upper-case spelling counts, so "Bin" is rejected.
bool isExtension(const char* path, const char* lower, const char* upper) {
  const char* ext = fileExtension(path);
  return strcmp(ext, lower) == 0 || strcmp(ext, upper) == 0;
}

}  // namespace

void intArrayRead(const char* path, int* v, int n) {
  if (isExtension(path, "bin", "BIN")) return intArrayReadBin(path, v, n);
  if (isExtension(path, "txt", "TXT")) return intArrayReadText(path, v, n);
  // fatalAt gets fixed numbers here rather than __LINE__, so these messages keep their line
  // values.
  fatalAt(476, "Error in reading %s: The only allowed extensions are \"txt\" and \"bin\"", path);
}

void doubleArrayRead(const char* path, double* v, int n) {
  if (isExtension(path, "bin", "BIN")) return doubleArrayReadBin(path, v, n);
  if (isExtension(path, "txt", "TXT")) return doubleArrayReadText(path, v, n);
  fatalAt(486, "Error in reading %s: The only allowed extensions are \"txt\" and \"bin\"", path);
}

}  // namespace oldUtility
