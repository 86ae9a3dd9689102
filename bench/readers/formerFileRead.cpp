/*
 * Reads a whole file into a string: the size fileOpen reports reserves the string, then pieces of
 * at most 64 KiB are appended until that many bytes arrive or a read returns nothing.
 */
#include "formerFileRead.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "textFile.h"

std::string formerFileReadAll(const char* path) {
  int64_t size = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> f(fileOpen(path, "r", &size), fclose);
  if (!f) throw std::runtime_error(std::string("Cannot open ") + path);
  std::string content;
  content.reserve(static_cast<size_t>(size));
  char piece[1 << 16];
  for (int64_t left = size; left > 0;) {
    size_t n = fread_unlocked(piece, 1, static_cast<size_t>(std::min<int64_t>(left, sizeof piece)), f.get());
    if (n == 0) break;
    content.append(piece, n);
    left -= static_cast<int64_t>(n);
  }
  return content;
}
