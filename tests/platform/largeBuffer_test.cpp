#include "largeBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

// Blocks below 512 KiB come from calloc; larger ones are mapped on their own at a huge-page
// boundary. Either way every byte is zero and every byte can be written.
TEST(LargeBuffer, ZeroedBlocksOfEverySize) {
  for (size_t bytes : {size_t{1}, size_t{4096}, (size_t{512} << 10) - 1, size_t{512} << 10, (size_t{3} << 20) + 1}) {
    zeroedBlock block = allocateZeroed(bytes);
    ASSERT_NE(block.get(), nullptr) << bytes;
    auto* data = static_cast<unsigned char*>(block.get());
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; ++i) nonZero += data[i] != 0;
    EXPECT_EQ(nonZero, 0u) << bytes;
    std::memset(data, 0xA5, bytes);
    const bool mapped = bytes >= (size_t{512} << 10);
    EXPECT_EQ(block.get_deleter().mappedBytes != 0, mapped) << bytes;
    if (mapped) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % (size_t{2} << 20), 0u) << bytes;
      EXPECT_GE(block.get_deleter().mappedBytes, bytes);
    }
  }
  EXPECT_EQ(allocateZeroed(0).get(), nullptr);
  EXPECT_THROW(allocateZeroed(SIZE_MAX - 100), std::bad_alloc);
}
