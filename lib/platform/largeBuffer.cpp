/*
 * Gives large buffers huge-page backing and early page mapping through madvise, and hands out
 * zeroed blocks. Small blocks come from calloc; large ones come from their own anonymous mapping
 * aligned to 2 MiB. zeroedBlockFree records which way a block came, so it must be the one that
 * releases it.
 */
#include "largeBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

void adviseLargeBuffer(void* buffer, size_t bytes) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  // Only buffers of at least 8 MiB are advised, and only the whole 2 MiB pages inside them: start
  // rounds up and end rounds down. A buffer of 8 MiB at 0x1000 is advised from 0x200000 to
  // 0x800000.
  if (buffer == nullptr || bytes < 4 * kHugePage) return;
  uintptr_t start = (reinterpret_cast<uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

void mapPagesAhead(void* buffer, size_t bytes) {
  if (buffer == nullptr || bytes == 0) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // Here the range widens outward to whole pages, since every byte of the buffer is about to be
  // written.
  const uintptr_t start = reinterpret_cast<uintptr_t>(buffer) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes + page - 1) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
  // Older kernels refuse the advice; the pages are then mapped as they are first written.
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

namespace {

constexpr size_t kHugePageBytes = size_t{2} << 20;
constexpr size_t kMappedFrom = size_t{512} << 10;

}  // namespace

void zeroedBlockFree::operator()(void* block) const {
  // A mapped block is unmapped with the rounded length it was mapped with, not the bytes
  // requested.
  if (mappedBytes == 0) std::free(block);
  else munmap(block, mappedBytes);
}

zeroedBlock allocateZeroed(size_t bytes) {
  if (bytes == 0) return zeroedBlock(nullptr, {0});
  if (bytes < kMappedFrom) {
    void* block = std::calloc(1, bytes);
    if (block == nullptr) throw std::bad_alloc();
    return zeroedBlock(block, {0});
  }
  // Keeps the rounding and the extra huge page from wrapping past SIZE_MAX.
  if (bytes > SIZE_MAX - 2 * kHugePageBytes) throw std::bad_alloc();
  // For 3 MiB: mapped is 4 MiB, 6 MiB are mapped, and the parts before the first 2 MiB boundary
  // and after the 4 MiB that follow it are unmapped again.
  const size_t mapped = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  // Mapped one huge page wider, then trimmed to an aligned start.
  void* wide = mmap(nullptr, mapped + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (wide == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(wide);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  if (aligned > start) munmap(wide, aligned - start);
  // The head and tail cut off come to exactly one huge page; when the mapping already starts
  // aligned, the whole extra page is tail.
  const size_t tail = kHugePageBytes - (aligned - start);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + mapped), tail);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
#endif
  return zeroedBlock(reinterpret_cast<void*>(aligned), {mapped});
}
