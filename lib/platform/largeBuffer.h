#pragma once
#include <cstddef>
#include <vector>

// Asks the system to back the large, not yet touched buffer with huge pages where it can:
// filling tens of megabytes page by page costs more than the work done on them.
void adviseLargeBuffer(void* buffer, size_t bytes);

// n value-initialised elements in storage advised before it is first touched.
template <class T>
std::vector<T> largeVector(size_t n) {
  std::vector<T> v;
  v.reserve(n);
  // After reserve, data() is the untouched storage.
  adviseLargeBuffer(v.data(), n * sizeof(T));
  v.resize(n);
  return v;
}
