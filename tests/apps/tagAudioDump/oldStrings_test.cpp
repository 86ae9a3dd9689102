// Byte-wise string helpers, sorted-array ranks and the segment printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "oldRank.h"
#include "oldStrings.h"
#include "segmentPrint.h"
#include "testSupport.h"

using namespace oldUtility;
using testsupport::StdoutCapture;

// Only the zero byte, tab, LF, CR and space count as blank; vertical tab, form feed and 0xA0 do
// not.
TEST(IsBlankChar, TheFiveBlankBytes) {
  struct Case {
    char c;
    int expected;
  } cases[] = {{'\0', 1}, {'\t', 1}, {'\n', 1}, {'\r', 1}, {' ', 1}, {'\v', 0},
               {'\f', 0}, {'\xA0', 0}, {'a', 0}, {'\xFF', 0}};
  for (const Case& c : cases) EXPECT_EQ(isBlankChar(c.c), c.expected) << static_cast<int>(c.c);
}

// Words are runs of non-blank bytes in the first n bytes. "one two  three" with n = 5 sees "one
// t", which is 2 words. A line feed or zero byte ends the count early, and bytes above 0x7F count
// as word bytes.
TEST(WordCount, RunsBeforeTheLimitTheLineFeedOrAZeroByte) {
  struct Case {
    std::string line;
    int n;
    int expected;
  } cases[] = {
      {"one two  three", 14, 3},
      {"one two  three", 5, 2},
      {"  lead\tand trail  ", 18, 3},
      {"first line\nsecond line", 23, 2},
      {std::string("ab\0cd ef", 8), 8, 1},
      {"\xA0\xA4 x\xA4", 5, 2},
      {"", 0, 0},
      {"word", -3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(wordCount(c.line.c_str(), c.n), c.expected) << c.line;
}

TEST(CaseChanges, OnlyAsciiLettersChangeByteByByte) {
  // Big5 characters whose trail bytes are 'a' (0x61) and 'A' (0x41) change as well.
  std::string text = "ab-Z \xA4\x61\xB0\x41";
  strToUpper(text);
  EXPECT_EQ(text, "AB-Z \xA4\x41\xB0\x41");
  char* copy = nullptr;
  // strLowerDup allocates the copy, which the caller frees; 0xC0 stays as it is.
  strLowerDup("MiXeD 9 \xA4\x41\xC0", copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "mixed 9 \xA4\x61\xC0");
  free(copy);

  std::string path = "a\\b\\c";
  strReplaceChar(path, '\\', '/');
  EXPECT_EQ(path, "a/b/c");
}

TEST(StrVecFindContaining, FirstElementHoldingTheKey) {
  std::vector<std::string> v = {"alpha", "beta", "alphabet"};
  EXPECT_EQ(strVecFindContaining(v, "lph"), 0);
  EXPECT_EQ(strVecFindContaining(v, "bet"), 1);
  // The key only has to appear somewhere inside an element, and no element match gives -1, even
  // for an empty key on an empty vector.
  EXPECT_EQ(strVecFindContaining(v, "gamma"), -1);
  EXPECT_EQ(strVecFindContaining({}, ""), -1);
}

TEST(StrVecBinarySearch, ExactAndPrefixMatches) {
  // Ascending as unsigned bytes: Big5 sorts above ASCII.
  std::vector<std::string> v = {"ab", "abc", "b", "bcd", "zz", "\xA4\x40", "\xA4\x40\xA4\x41"};
  struct Case {
    std::string key;
    bool prefix;
    std::vector<int> expected;
  } cases[] = {
      {"abc", false, {1}},
      {"bc", false, {}},
      {"bc", true, {3}},
      {"a", true, {1}},  // the halving meets "abc" first
      {"bcde", true, {}},  // longer than "bcd": compared whole
      {"\xA4\x40", false, {5}},
      {"\xA4\x40\xA4", true, {6}},
      {"\xA5", true, {}},
      {"", true, {3}},
  };
  for (const Case& c : cases) {
    // found starts as {99} to show that the search clears it first.
    std::vector<int> found = {99};
    strVecBinarySearch(v, c.key, found, c.prefix);
    EXPECT_EQ(found, c.expected) << c.key << " prefix " << c.prefix;
  }
  std::vector<int> found = {1};
  strVecBinarySearch({}, "a", found, true);
  EXPECT_TRUE(found.empty());
}

TEST(BufferXor, TwiceGivesTheBytesBack) {
  std::string original("\x00\x01\xFFtext\x80", 8);
  std::string bytes = original;
  const char key[] = {'\x5A', '\xC3', '\x00'};
  // The three key bytes repeat over the buffer: byte 0 becomes 0 ^ 0x5A, and byte 2 keeps 0xFF
  // because the third key byte is zero.
  bufferXor(bytes.data(), static_cast<int>(bytes.size()), key, 3);
  EXPECT_EQ(bytes[0], '\x5A');
  EXPECT_EQ(bytes[2], '\xFF');
  EXPECT_EQ(bytes[3], static_cast<char>('t' ^ 0x5A));
  bufferXor(bytes.data(), static_cast<int>(bytes.size()), key, 3);
  EXPECT_EQ(bytes, original);
  bufferXor(bytes.data(), static_cast<int>(bytes.size()), key, 0);
  // A key length of zero or less leaves the bytes unchanged, even with a null key.
  bufferXor(bytes.data(), static_cast<int>(bytes.size()), nullptr, -1);
  EXPECT_EQ(bytes, original);
}

TEST(Ranks, BinarySearchRanks) {
  const int sorted[] = {1, 3, 5, 7};
  struct Case {
    int x, expected;
  } cases[] = {{5, 3}, {4, 2}, {0, 0}, {9, 4}, {1, 1}, {7, 4}};
  for (const Case& c : cases) EXPECT_EQ(sortedRank(sorted, 4, c.x), c.expected) << c.x;

  const int same[] = {5, 5, 5, 5};
  EXPECT_EQ(sortedRank(same, 4, 5), 2);  // the middle element (index 1) is met first
  EXPECT_EQ(sortedRank(sorted, 0, 5), 0);
  EXPECT_EQ(binarySearchRank(5, sorted, 2, 1), 2);
  EXPECT_EQ(binarySearchRank(9, sorted, 1, 2), 3);

  // With false the fourth argument is added to sortedRank (7: 4 + 1 = 5). With true it is added to
  // n minus that rank (7: 4 - 4 + 1 = 1; 0: 4 - 0 + 10 = 14).
  EXPECT_EQ(valueRank(sorted, 4, 4, 0, false), 2);
  EXPECT_EQ(valueRank(sorted, 4, 4, 0, true), 2);
  EXPECT_EQ(valueRank(sorted, 4, 7, 1, false), 5);
  EXPECT_EQ(valueRank(sorted, 4, 7, 1, true), 1);
  EXPECT_EQ(valueRank(sorted, 4, 0, 10, true), 14);
  // 4 + INT_MAX would pass the int range, and the result comes back as INT_MAX.
  EXPECT_EQ(valueRank(sorted, 4, 9, 2147483647, false), 2147483647);
}

TEST(SegmentPrint, OneLinePerSegment) {
  const segment segments[] = {{3, 10, 8, 1}, {20, 20, 1, 0}};
  StdoutCapture out;
  segmentPrint(segments, 2);
  // A count of zero prints nothing.
  segmentPrint(segments, 0);
  EXPECT_EQ(out.finish(),
            "i=0: begin=3, end=10, duration=8, valid=1\n"
            "i=1: begin=20, end=20, duration=1, valid=0\n");
}
