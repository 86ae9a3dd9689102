#include "compactBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Up to 31 bytes stay inside; beyond, the bytes move to the heap. Copies, moves, appends of the
// string's own bytes and clears must keep every byte either way.
TEST(CompactBytes, InsideAndOnTheHeap) {
  for (size_t length : {0, 1, 30, 31, 32, 33, 100, 5000}) {
    std::string expected;
    compactBytes bytes;
    for (size_t i = 0; i < length; ++i) {
      const char c = static_cast<char>(i * 37 + 1);
      bytes.push_back(c);
      expected += c;
    }
    ASSERT_EQ(bytes.view(), expected) << length;
    EXPECT_EQ(bytes.empty(), length == 0);

    compactBytes copy(bytes);
    EXPECT_EQ(copy.view(), expected) << length;
    compactBytes assigned;
    assigned.append("old");
    assigned = copy;
    EXPECT_TRUE(assigned == bytes) << length;

    compactBytes moved(std::move(copy));
    EXPECT_EQ(moved.view(), expected) << length;
    EXPECT_TRUE(copy.empty()) << length;  // NOLINT: the moved-from state is part of the contract
    copy.append("reused");
    EXPECT_EQ(copy.view(), "reused");

    moved.append(moved.view());  // its own bytes, read while it grows
    EXPECT_EQ(moved.view(), expected + expected) << length;
    moved.clear();
    EXPECT_TRUE(moved.empty());
    moved.append("after");
    EXPECT_EQ(moved.view(), "after") << length;
  }
}
