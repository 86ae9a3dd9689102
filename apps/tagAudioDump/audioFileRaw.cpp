// Raw data bytes and headerless files.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "audioFile.h"
#include "textFile.h"

int audioFile::getRawData(char* dst, int n) const {
  int count = n < m_dataBytes ? n : m_dataBytes;
  if (count <= 0) return 0;
  memcpy(dst, m_data, static_cast<size_t>(count));
  return count;
}

void audioFile::setRawData(const char* src, int n) {
  if (!allocateData(n)) return;
  if (n > 0) memcpy(m_data, src, static_cast<size_t>(n));
}

char* audioFile::getDataPointer() { return m_data; }

bool audioFile::readRawFile(const char* fileName) {
  FILE* file = fileOpen(fileName, "rb");
  if (file == nullptr) {
    setErrorText(4, 0);
    return false;
  }
  std::string bytes;
  char buffer[1 << 16];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= INT_MAX) bytes.append(buffer, n);
  bool failed = ferror(file) != 0;
  fclose(file);
  if (failed || bytes.size() > INT_MAX || !allocateData(static_cast<int>(bytes.size()))) {
    setErrorText(7, 0);
    return false;
  }
  if (!bytes.empty()) memcpy(m_data, bytes.data(), bytes.size());
  return true;
}

bool audioFile::writeRawFile(const char* fileName) {
  FILE* file = fileOpen(fileName, "wb");
  if (file == nullptr) {
    setErrorText(4, 0);
    return false;
  }
  size_t size = m_dataBytes > 0 ? static_cast<size_t>(m_dataBytes) : 0;
  if (size > 0 && fwrite(m_data, 1, size, file) != size) {
    fclose(file);
    setErrorText(9, 0);
    return false;
  }
  if (fclose(file) != 0) {
    setErrorText(5, 0);
    return false;
  }
  return true;
}
