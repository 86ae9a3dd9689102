/*
 * Tests the oldUtility file helpers against real files in a ScratchDir. It covers text writers
 * that end each value with CR LF, raw byte writers and readers, line counting with a fixed read
 * size, and array and vector readers that choose text or binary parsing from the extension. Binary
 * fixtures are built from appendLe32 words instead of copying memory. Fatal paths run inside
 * toolExitOf, which gives back the captured stdout (out) and log text; in the log copy the line
 * ends in CR LF.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "byteOrder.h"
#include "oldFiles.h"
#include "testSupport.h"
#include "toolExit.h"

using namespace oldUtility;
using namespace testsupport;

namespace {

// Copies the double's bits into a uint64_t and appends the low 32-bit half before the high half.
// The 8 bytes therefore use the same word order appendLe32 gives each half, and memcpy avoids a
// type-punning cast.
std::string le64Double(double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  std::string bytes;
  appendLe32(bytes, static_cast<uint32_t>(bits));
  appendLe32(bytes, static_cast<uint32_t>(bits >> 32));
  return bytes;
}

// The cast keeps the two's-complement bits, so a negative value such as -2 gives the 4 bytes a
// binary int file holds.
std::string le32Int(int x) {
  std::string bytes;
  appendLe32(bytes, static_cast<uint32_t>(x));
  return bytes;
}

}  // namespace

// Per the expected text, doubleWrite spells 1e10 as "1e+10", while the appended float and double
// get six fixed decimals.
TEST(OldFiles, WrittenLinesEndInCrLf) {
  ScratchDir dir;
  std::string path = dir.file("out.txt");
  intVecWriteLines(path.c_str(), {1, -20, INT_MIN});
  EXPECT_EQ(readFile(path), "1\r\n-20\r\n-2147483648\r\n");
  // An empty vector still truncates the file, so the three earlier lines are gone.
  intVecWriteLines(path.c_str(), {});
  EXPECT_EQ(readFile(path), "");
  doubleWrite(path.c_str(), 1e10);
  EXPECT_EQ(readFile(path), "1e+10\r\n");
  // The appends keep what doubleWrite left, and intAppend creates a file that does not exist yet
  // (fresh.txt).
  intAppend(7, path.c_str());
  floatAppend(0.5f, path.c_str());
  doubleAppend(-2.25, path.c_str());
  EXPECT_EQ(readFile(path), "1e+10\r\n7\r\n0.500000\r\n-2.250000\r\n");
  std::string fresh = dir.file("fresh.txt");
  intAppend(3, fresh.c_str());
  EXPECT_EQ(readFile(fresh), "3\r\n");
}

// A full disk (here a file-size limit) ends the run on the tool's fatal path, with the file's name.
TEST(OldFilesDeathTest, WritesPastAFileSizeLimitAreFatal) {
  ScratchDir dir;
  const std::string path = dir.file("out");
  const struct {
    const char* writer;
    std::function<void()> write;
  } rows[] = {
      {"intVecWriteLines", [&] { intVecWriteLines(path.c_str(), {1, 2, 3}); }},
      {"doubleWrite", [&] { doubleWrite(path.c_str(), 1e10); }},
      {"bufferWrite", [&] { bufferWrite(path.c_str(), "0123456789", 10); }},
      {"intAppend", [&] { intAppend(7, path.c_str()); }},
      {"floatAppend", [&] { floatAppend(0.5f, path.c_str()); }},
      {"doubleAppend", [&] { doubleAppend(-2.25, path.c_str()); }},
  };
  for (const auto& row : rows) {
    // All rows share one path, so the trace names the writer that failed.
    SCOPED_TRACE(row.writer);
    ToolExit e = toolExitOf(row.write, 1, 2);
    EXPECT_TRUE(isToolFatalLine(e.out, "Error in writing " + path)) << e.out;
  }
}

TEST(OldFiles, BytesStayAsTheyAre) {
  ScratchDir dir;
  std::string path = dir.file("raw.bin");
  // The bytes include LF, CR and a zero byte, so any line-end translation or early stop at zero
  // would break the round trip.
  const std::string bytes("\x0A\x0D\x1A\x00\x0D\x0A\xFF", 7);
  bufferWrite(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(readFile(path), bytes);

  // Starting size at -1 shows that fileReadAll really sets it.
  int size = -1;
  char* all = fileReadAll(path.c_str(), size);
  ASSERT_EQ(size, 7);
  EXPECT_EQ(std::string(all, 7), bytes);
  // The buffer from fileReadAll is released with free.
  free(all);

  // "stale" shows that fileReadString replaces the string instead of appending to it.
  std::string text = "stale";
  fileReadString(path.c_str(), text);
  // Only the bytes before the zero byte come back.
  EXPECT_EQ(text, std::string("\x0A\x0D\x1A", 3));
  writeFile(path, "no zero byte");
  fileReadString(path.c_str(), text);
  EXPECT_EQ(text, "no zero byte");
  // An empty file gives an empty string and a size of 0, and the returned pointer is still freed.
  writeFile(path, "");
  fileReadString(path.c_str(), text);
  EXPECT_EQ(text, "");
  all = fileReadAll(path.c_str(), size);
  EXPECT_EQ(size, 0);
  free(all);
}

TEST(OldFiles, OpenFileSizeKeepsThePosition) {
  ScratchDir dir;
  std::string path = dir.file("f.bin");
  writeFile(path, std::string(1234, 'x'));
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fseek(f, 100, SEEK_SET);
  // openFileSize measures the whole file and puts the position back at 100.
  EXPECT_EQ(openFileSize(f), 1234);
  EXPECT_EQ(ftell(f), 100);
  fclose(f);
}

// Each read takes at most 999 characters, and a read that fills all 999 prints the warning once.
// So 998 characters plus the line feed already warn while 997 do not. A 2501-character line takes
// reads of 999, 999 and 503, which count as three lines with two warnings.
TEST(FileLineCount, ReadsOfAtMost999Characters) {
  ScratchDir dir;
  const std::string warning = "Warning: MAX_STR_LEN too small at line 103 of file ../../../utility/utility!\n";
  struct Case {
    const char* name;
    std::string content;
    int lines;
    int warnings;
  } cases[] = {
      {"empty", "", 0, 0},
      {"two lines", "a\nb\n", 2, 0},
      {"no last line end", "a\nb", 2, 0},
      {"CR LF", "a\r\nb\r\n", 2, 0},
      {"CR LF without last", "a\r\nb", 2, 0},
      {"empty lines", "\n\r\n\n", 3, 0},
      {"998 characters", std::string(998, 'x') + "\n", 1, 1},
      {"998 and CR LF", std::string(998, 'x') + "\r\n", 1, 1},
      {"997 characters", std::string(997, 'x') + "\n", 1, 0},
      {"2500 characters", std::string(2500, 'y') + "\n", 3, 2},
  };
  for (const Case& c : cases) {
    // One path serves every case; writeFile replaces its content each time.
    std::string path = dir.file("lines.txt");
    writeFile(path, c.content);
    StdoutCapture out;
    EXPECT_EQ(fileLineCount(path.c_str()), c.lines) << c.name;
    std::string expected;
    for (int i = 0; i < c.warnings; ++i) expected += warning;
    EXPECT_EQ(out.finish(), expected) << c.name;
  }
}

// Both all-lowercase and all-uppercase "txt" and "bin" are accepted; the death test below rejects
// mixed case.
TEST(ArrayRead, TextAndBinaryByExtension) {
  ScratchDir dir;
  // The text reader skips CR, tabs and a leading '+'. Out-of-range numbers come back clamped:
  // 2147483648 as INT_MAX and -99999999999 as INT_MIN.
  writeFile(dir.file("v.txt"), "12 -7\r\n+3\n\t2147483648 -99999999999\n");
  writeFile(dir.file("v.TXT"), "1 2");
  writeFile(dir.file("v.bin"), le32Int(-2) + le32Int(INT_MAX) + le32Int(0x01020304));
  writeFile(dir.file("v.BIN"), le32Int(5));
  int ints[5] = {};
  intArrayRead(dir.file("v.txt").c_str(), ints, 5);
  EXPECT_EQ(std::vector<int>(ints, ints + 5), (std::vector<int>{12, -7, 3, INT_MAX, INT_MIN}));
  intArrayRead(dir.file("v.TXT").c_str(), ints, 2);
  EXPECT_EQ(ints[1], 2);
  intArrayRead(dir.file("v.bin").c_str(), ints, 3);
  EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{-2, INT_MAX, 0x01020304}));
  intArrayRead(dir.file("v.BIN").c_str(), ints, 1);
  EXPECT_EQ(ints[0], 5);
  // A count of zero reads nothing and must not be fatal.
  intArrayRead(dir.file("v.bin").c_str(), ints, 0);

  // Hex floats (0x1p4 is 16) and "inf" parse as doubles.
  writeFile(dir.file("d.txt"), "1.5\n-2e-3\r\n  0x1p4 inf\n");
  // The exact comparisons of -0.1 and 1e300 require the binary reader to keep every bit.
  writeFile(dir.file("d.bin"), le64Double(-0.1) + le64Double(1e300));
  double doubles[4] = {};
  doubleArrayRead(dir.file("d.txt").c_str(), doubles, 4);
  EXPECT_EQ(std::vector<double>(doubles, doubles + 4), (std::vector<double>{1.5, -2e-3, 16, INFINITY}));
  doubleArrayRead(dir.file("d.bin").c_str(), doubles, 2);
  EXPECT_EQ(doubles[0], -0.1);
  EXPECT_EQ(doubles[1], 1e300);
}

TEST(IntVecRead, UntilTheFirstTextThatIsNoNumber) {
  ScratchDir dir;
  std::string path = dir.file("v.txt");
  writeFile(path, "4 5\r\n6x 7");
  std::vector<int> v = {1};
  // Reading stops at "6x": the 6 is kept, and the x ends it before 7. The old content {1} is
  // replaced.
  intVecRead(path.c_str(), v);
  EXPECT_EQ(v, (std::vector<int>{4, 5, 6}));
  writeFile(path, "");
  intVecRead(path.c_str(), v);
  EXPECT_TRUE(v.empty());
}

TEST(ArrayReadDeathTest, WrongExtensionsShortReadsAndMissingFiles) {
  ScratchDir dir;
  // An unknown extension, mixed case, no extension and a last part that is neither txt nor bin are
  // all rejected.
  for (const char* name : {"v.dat", "v.Txt", "v", "v.bin.gz"}) writeFile(dir.file(name), "1 2 3");
  for (const char* name : {"v.dat", "v.Txt", "v", "v.bin.gz"}) {
    std::string path = dir.file(name);
    ToolExit e = toolExitOf([&] {
      int v[1];
      intArrayRead(path.c_str(), v, 1);
    });
    EXPECT_EQ(e.out, "Error in reading " + path +
                         ": The only allowed extensions are \"txt\" and \"bin\" (line 476 of file "
                         "../../../utility/utility)\n");
    e = toolExitOf([&] {
      double v[1];
      doubleArrayRead(path.c_str(), v, 1);
    });
    EXPECT_EQ(e.out, "Error in reading " + path +
                         ": The only allowed extensions are \"txt\" and \"bin\" (line 486 of file "
                         "../../../utility/utility)\n");
    // The log line equals the printed line with its final LF replaced by CR LF.
    EXPECT_EQ(e.log, e.out.substr(0, e.out.size() - 1) + "\r\n");
  }

  writeFile(dir.file("short.txt"), "1 2 x 4");
  // The binary file holds two whole ints and one stray byte. Three ints read as 2, and two doubles
  // read as 1, since 9 bytes hold only one 8-byte double. In the text file the x stops reading
  // after two values.
  writeFile(dir.file("short.bin"), le32Int(1) + le32Int(2) + "\x03");
  struct Case {
    std::string path;
    std::function<void(const char*)> read;
    const char* counts;
  } cases[] = {
      {dir.file("short.txt"), [](const char* p) { int v[4]; intArrayReadText(p, v, 4); }, "2 of 4"},
      {dir.file("short.txt"), [](const char* p) { double v[3]; doubleArrayReadText(p, v, 3); }, "2 of 3"},
      {dir.file("short.bin"), [](const char* p) { int v[3]; intArrayReadBin(p, v, 3); }, "2 of 3"},
      {dir.file("short.bin"), [](const char* p) { double v[2]; doubleArrayReadBin(p, v, 2); }, "1 of 2"},
  };
  for (const Case& c : cases) {
    ToolExit e = toolExitOf([&] { c.read(c.path.c_str()); });
    EXPECT_TRUE(isToolFatalLine(e.out, "Error in reading " + c.path + ": " + c.counts + " values read")) << e.out;
  }

  for (const std::function<void()>& read : std::vector<std::function<void()>>{
           [] { int v[1]; intArrayReadBin("missing.bin", v, 1); },
           [] { double v[1]; doubleArrayReadText("missing.txt", v, 1); },
           [] { std::vector<int> v; intVecRead("missing.txt", v); },
           [] { int size; fileReadAll("missing.txt", size); },
           [] { std::string text; fileReadString("missing.txt", text); },
       }) {
    ToolExit e = toolExitOf(read);
    // rfind at position 0 is a prefix test, which fits both missing.bin and missing.txt.
    EXPECT_EQ(e.out.rfind("Cannot open file missing.", 0), 0u) << e.out;
  }
}
