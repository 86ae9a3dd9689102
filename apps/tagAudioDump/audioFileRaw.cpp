// Raw data bytes and headerless files.
#include <climits>
#include <cstdio>
#include <cstring>

#include "audioFile.h"
#include "textFile.h"

// Copies min(n, m_dataBytes) bytes: n = 100 with 40 data bytes copies 40. A non-positive count
// copies nothing and returns 0.
int audioFile::getRawData(char* dst, int n) const {
  int count = n < m_dataBytes ? n : m_dataBytes;
  if (count <= 0) return 0;
  memcpy(dst, m_data, static_cast<size_t>(count));
  return count;
}

void audioFile::setRawData(const char* src, int n) {
  // A failed allocation returns silently. An n of 0 still allocates but copies nothing.
  if (!allocateData(n)) return;
  if (n > 0) memcpy(m_data, src, static_cast<size_t>(n));
}

char* audioFile::getDataPointer() { return m_data; }

bool audioFile::readRawFile(const char* fileName) {
  int64_t size = 0;
  FILE* file = fileOpen(fileName, "rb", &size);
  if (file == nullptr) {
    setErrorText(4, 0);
    return false;
  }
  // No further than the size at opening; a file that shrank meanwhile is a read error.
  bool read = size <= INT_MAX && allocateData(static_cast<int>(size)) &&
              fread(m_data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
  fclose(file);
  // After any failure the partly filled buffer is freed, so no bytes from the failed read stay as
  // data.
  if (!read) {
    freeData();
    setErrorText(7, 0);
    return false;
  }
  return true;
}

// Writes only the data bytes, with no header; empty data gives a file with no bytes written.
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
  // The result of fclose is checked, because buffered bytes are flushed at close; a failure there
  // is reported with code 5.
  if (fclose(file) != 0) {
    setErrorText(5, 0);
    return false;
  }
  return true;
}
