/*
 * Checks packedStrings, a list of strings built from a vector, an initializer list or item by item
 * with push_back. Each item must read back unchanged through indexing and strings(). Comparison
 * with another packedStrings or with a vector of strings must take both the items and their count
 * into account.
 */
#include "packedStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// The cases cover empty items, separator-like bytes, NUL bytes, high bytes and item lengths of
// 127, 128 and 20000.
TEST(PackedStrings, AwkwardItemsRoundTrip) {
  struct Case {
    const char* name;
    Strings items;
  } cases[] = {
      {"none", {}},
      {"one empty item", {""}},
      {"empty items around", {"", "a", ""}},
      {"separator bytes", {"a#b", "#", "@ x\t"}},
      {"NUL bytes", {std::string("a\0b", 3), std::string(1, '\0')}},
      {"127 bytes: one length byte", {std::string(127, 'x'), "y"}},
      {"128 bytes: two length bytes", {std::string(128, 'x'), "y"}},
      {"a length of three bytes", {"z", std::string(20000, '\xa4')}},
      {"high bytes", {"\x80", "\xff\xfe", "\xa4\x40"}},
  };
  Strings many;
  // 1000 items whose lengths cycle from 0 to 199, each filled with its own index as the byte.
  for (int i = 0; i < 1000; ++i) many.push_back(std::string(static_cast<size_t>(i % 200), static_cast<char>(i)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    packedStrings packed(c.items);
    EXPECT_EQ(packed.size(), c.items.size());
    EXPECT_EQ(packed.empty(), c.items.empty());
    EXPECT_EQ(packed.strings(), c.items);
    EXPECT_TRUE(packed == c.items);
    for (size_t k = 0; k < c.items.size(); ++k) EXPECT_EQ(packed[k], c.items[k]) << k;
    packedStrings pushed;
    for (const std::string& item : c.items) pushed.push_back(item);
    // Building item by item must give a list equal to the one built from the whole vector.
    EXPECT_EQ(pushed, packed);
  }
  packedStrings packed(many);
  EXPECT_EQ(packed.size(), many.size());
  EXPECT_EQ(packed.strings(), many);
  EXPECT_EQ(packed[999], many[999]);
}

// Lists differ when an empty item is added or when the same bytes are split in a different way, as
// "ab","" against "a","b".
TEST(PackedStrings, ListsThatDifferAreUnequal) {
  EXPECT_FALSE(packedStrings{} == packedStrings{""});
  EXPECT_FALSE(packedStrings{""} == packedStrings({"", ""}));
  EXPECT_FALSE(packedStrings({"ab", ""}) == packedStrings({"a", "b"}));
  EXPECT_FALSE(packedStrings({"a"}) == Strings({"a", ""}));
  EXPECT_FALSE(packedStrings({"a", ""}) == Strings({"a"}));
  EXPECT_TRUE(packedStrings({"k_ae_t", "r_iy_d"}) == Strings({"k_ae_t", "r_iy_d"}));
}

// clear must leave begin equal to end and the list still usable for new items.
TEST(PackedStrings, ClearLeavesNoItems) {
  packedStrings packed{"a", "", std::string(300, 'b')};
  packed.clear();
  EXPECT_TRUE(packed.empty());
  EXPECT_EQ(packed.size(), 0u);
  EXPECT_EQ(packed.begin(), packed.end());
  packed.push_back("");
  EXPECT_EQ(packed.strings(), Strings{""});
}
