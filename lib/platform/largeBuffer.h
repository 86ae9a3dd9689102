#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// Asks the system to back the large, not yet touched buffer with huge pages where it can:
// filling tens of megabytes page by page costs more than the work done on them.
void adviseLargeBuffer(void* buffer, size_t bytes);

// Maps every page of a buffer that is about to be filled whole in one call, instead of one fault
// per page as it is filled; its content is left as it is.
void mapPagesAhead(void* buffer, size_t bytes);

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

// Zero-filled storage that is touched soon after it is taken. A block of 512 KiB or more is
// mapped on its own, aligned to huge pages and advised onto them: on a virtual machine each
// first touch of a small page can cost more than reading a kilobyte of text.
struct zeroedBlockFree {
  size_t mappedBytes;  // 0: the block came from calloc
  void operator()(void* block) const;
};
using zeroedBlock = std::unique_ptr<void, zeroedBlockFree>;

// At least bytes of zeros (null for 0); std::bad_alloc when memory runs out.
zeroedBlock allocateZeroed(size_t bytes);
