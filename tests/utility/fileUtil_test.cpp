/*
 * Checks the text-file helpers: line reading with CR LF and comment handling, long lines read in
 * pieces, writers that end lines with CR LF, key-value parsing with line numbers, skipping of a
 * leading byte-order mark, and the open, size and extension helpers. Each test writes bytes into a
 * ScratchDir, runs the function under test on them and compares the result with literal
 * expectations. Errors that end the run are caught with fatalMessage and compared with the exact
 * message text, and console output is caught with StdoutCapture. The helpers in the anonymous
 * namespace build those expected messages.
 */
#include "fileUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>

#include "fatalMessage.h"
#include "testSupport.h"

using namespace testsupport;
using Lines = std::vector<std::string>;

namespace {

// Expected fatal text when a file cannot be opened; it is compared character for character, so its
// location suffix has to match the printed message exactly.
std::string cannotOpen(const std::string& path) { return "Cannot open file " + path + " (line 100 of lib\\utility)"; }

// Expected console warning for a line that fills the read buffer; it ends in a newline because it
// is compared with the whole captured stdout.
std::string tooSmallWarning(const std::string& path) {
  return "Warning: Array is likely too small for reading string from " + path + "!!! (line 715 of file lib\\utility)\n";
}

// Starts from a one-entry list, so every expectation also shows that strVecRead replaces the list
// rather than appending to it; the default commentChar of 0 drops no line in these cases.
Lines readLines(const std::string& path, char commentChar = 0) {
  Lines lines{"stale"};
  strVecRead(path.c_str(), lines, commentChar);
  return lines;
}

}  // namespace

// Each case gives raw file bytes and the lines expected: LF and CR LF both end a line, empty lines
// are dropped and a last line needs no terminator, while a lone CR, a 0x1A byte and leading or
// trailing blanks stay inside the line.
TEST(StrVecRead, LinesOfFileBytes) {
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "b"}},
      {"\n\n", {}},
      {"", {}},
      {"a\rb\r\n", {"a\rb"}},
      {"x\x1Ay\n", {"x\x1Ay"}},
      {"  a \t\n", {"  a \t"}},
  };
  // One path is overwritten by every case, so each read sees only that case's bytes.
  ScratchDir dir;
  for (const Case& c : cases) {
    writeFile(dir.file("f"), c.bytes);
    EXPECT_EQ(readLines(dir.file("f")), c.lines) << c.bytes;
  }
}

// Only a '%' in the first column drops a line: " %x" begins with a blank and "a%" has it later, so
// both stay, while "%%x" and a bare "%" go.
TEST(StrVecRead, CommentCharDropsOnlyLinesStartingWithIt) {
  ScratchDir dir;
  writeFile(dir.file("f"), "%x\n %x\na%\n%\n");
  EXPECT_EQ(readLines(dir.file("f"), '%'), (Lines{" %x", "a%"}));
}

// A line longer than one read comes back as several entries, e.g. 150000 characters give 99999
// then 50001, and the following "tail" line is still read whole.
TEST(StrVecRead, LongLinesAreReadInPiecesOf99999Characters) {
  struct Case {
    size_t length;
    const char* lineEnd;
    std::vector<size_t> pieces;
  } cases[] = {
      {99997, "\n", {99997}},
      {99998, "\n", {99998}},
      {99998, "\r\n", {99998}},
      {150000, "\n", {99999, 50001}},
      {150000, "\r\n", {99999, 50001}},
  };
  ScratchDir dir;
  std::string path = dir.file("long");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.lineEnd[0] == '\r' ? " CR LF" : " LF"));
    writeFile(path, std::string(c.length, 'x') + c.lineEnd + "tail" + c.lineEnd);
    StdoutCapture out;
    Lines lines = readLines(path);
    // The warning appears once the line plus its terminator reaches 99999: 99998 + 1 reaches it,
    // so those cases warn, while 99997 + 1 does not.
    bool fills = c.length + 1 >= 99999;
    EXPECT_EQ(out.finish(), fills ? tooSmallWarning(path) : "");
    // One entry per piece, plus the "tail" line.
    ASSERT_EQ(lines.size(), c.pieces.size() + 1);
    for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(lines[i], std::string(c.pieces[i], 'x'));
    EXPECT_EQ(lines.back(), "tail");
  }
}

// A missing file and a directory both end the run with the same cannot-open message naming the
// path.
TEST(StrVecRead, UnopenableFileIsFatal) {
  ScratchDir dir;
  Lines lines;
  EXPECT_EQ(fatalMessage([&] { strVecRead(dir.file("missing").c_str(), lines, 0); }), cannotOpen(dir.file("missing")));
  EXPECT_EQ(fatalMessage([&] { strVecRead(dir.path().c_str(), lines, 0); }), cannotOpen(dir.path()));
}

// Each writer ends every line with CR LF, an empty list writes an empty file, and floatWrite
// prints 0.1f as 0.1. strVecPrint given a file name writes to that file; a path under a missing
// directory, or a directory itself, is fatal.
TEST(TextWriters, WriteCrLf) {
  ScratchDir dir;
  strVecWrite(dir.file("v").c_str(), {"a", "b"});
  EXPECT_EQ(readFile(dir.file("v")), "a\r\nb\r\n");
  strVecWrite(dir.file("v").c_str(), {});
  EXPECT_EQ(readFile(dir.file("v")), "");
  floatWrite(dir.file("f").c_str(), 0.1f);
  EXPECT_EQ(readFile(dir.file("f")), "0.1\r\n");
  strVecPrint({"x", "y"}, "v", dir.file("p").c_str());
  EXPECT_EQ(readFile(dir.file("p")), "x\r\ny\r\n");
  EXPECT_EQ(fatalMessage([&] { strVecWrite(dir.file("no/such").c_str(), {"a"}); }), cannotOpen(dir.file("no/such")));
  EXPECT_EQ(fatalMessage([&] { floatWrite(dir.path().c_str(), 1); }), cannotOpen(dir.path()));
}

// A full disk (here a file-size limit) ends the run with the file's name instead of leaving a
// short file behind; a write of more than one chunk fails at the chunk, a short one at the close.
TEST(TextWriters, WritesPastAFileSizeLimitAreFatal) {
  ScratchDir dir;
  const std::string path = dir.file("out.txt");
  const struct {
    const char* writer;
    std::function<void()> write;
  } rows[] = {
      {"floatWrite", [&] { floatWrite(path.c_str(), 0.25f); }},
      {"strVecWrite", [&] { strVecWrite(path.c_str(), {"a", "b"}); }},
      {"strVecWrite, many chunks", [&] { strVecWrite(path.c_str(), Lines(100000, "line")); }},
      {"strVecPrint to a file", [&] { strVecPrint({"a", "b"}, "v", path.c_str()); }},
  };
  // The line number in the message is masked as #, so only the wording and the path are compared,
  // for every writer and for both short and many-chunk writes.
  for (const auto& row : rows) {
    EXPECT_EQ(withLineNumbersMasked(fatalMessageOnAFullDisk(2, row.write)),
              "Error in writing " + path + " (line # of file lib\\utility)")
        << row.writer;
  }
}

TEST(TextWriters, Big5TrailBytesSurviveAWriteAndARead) {
  // Trail bytes 0x5C ('\\') and 0x7C ('|') are ordinary bytes to the text streams.
  const Lines big5 = {"\xa5\x5c\xaf\xe0", "\xa6\x7c\xa4\x51 \xb3\x5c"};
  ScratchDir dir;
  // The bytes on disk must be the items joined with CR LF, and reading them back must give the
  // items unchanged.
  strVecWrite(dir.file("big5").c_str(), big5);
  EXPECT_EQ(readFile(dir.file("big5")), big5[0] + "\r\n" + big5[1] + "\r\n");
  EXPECT_EQ(readLines(dir.file("big5")), big5);
}

// With an empty file name the list goes to stdout: an empty list gives one "has zero element"
// line, otherwise one "name[i] = item" line per item, empty items included.
TEST(StrVecPrint, ConsoleForms) {
  StdoutCapture empty;
  strVecPrint({}, "list", "");
  EXPECT_EQ(empty.finish(), "list has zero element!\n");
  StdoutCapture two;
  strVecPrint({"x", ""}, "list", "");
  EXPECT_EQ(two.finish(), "list[0] = x\nlist[1] = \n");
}

// The same five lines with LF and with CR LF must parse alike: text after '%' is dropped, a
// comment-only line and a line without '=' give no pair, the first '=' splits so "b=x=y" keeps
// "x=y", and "=5" gives an empty key.
TEST(KeyValueRead, TheFiveLineExample) {
  ScratchDir dir;
  writeFile(dir.file("lf"), "a = 1 % note\n% only a comment\nb=x=y\nc\n=5\n");
  writeFile(dir.file("crlf"), "a = 1 % note\r\n% only a comment\r\nb=x=y\r\nc\r\n=5\r\n");
  for (const char* name : {"lf", "crlf"}) {
    Lines keys, values;
    keyValueRead(dir.file(name).c_str(), keys, values);
    EXPECT_EQ(keys, (Lines{"a", "b", ""})) << name;
    EXPECT_EQ(values, (Lines{"1", "x=y", "5"})) << name;
  }
}

// A second file read into the same lists appends to them; blanks and tabs around key and value are
// trimmed while inner blanks stay, an empty value is kept, and a missing file is fatal.
TEST(KeyValueRead, AppendsAndTrimsBothSides) {
  ScratchDir dir;
  writeFile(dir.file("one"), " \tk1 \t=\t v 1 \r\n");
  writeFile(dir.file("two"), "k2=\nk3 = \xa4\x40\n");
  Lines keys, values;
  keyValueRead(dir.file("one").c_str(), keys, values);
  keyValueRead(dir.file("two").c_str(), keys, values);
  EXPECT_EQ(keys, (Lines{"k1", "k2", "k3"}));
  EXPECT_EQ(values, (Lines{"v 1", "", "\xa4\x40"}));
  EXPECT_EQ(fatalMessage([&] { keyValueRead(dir.file("none").c_str(), keys, values); }), cannotOpen(dir.file("none")));
}

// Lines are counted in the file as written: comments, blank lines and lines without '=' count, and
// a line longer than one read is one line.
TEST(KeyValueRead, EachPairComesWithItsLineNumber) {
  ScratchDir dir;
  writeFile(dir.file("p.txt"), "% note\r\n\r\na = 1\r\nno pair\r\n" + std::string(150000, ' ') + "b = 2\r\nc=3");
  Lines keys, values;
  std::vector<int> lineNumbers;
  // The long line prints the buffer warning; capturing stdout keeps it out of the test output.
  StdoutCapture warning;
  keyValueRead(dir.file("p.txt").c_str(), keys, values, &lineNumbers);
  warning.finish();
  EXPECT_EQ(keys, (Lines{"a", "b", "c"}));
  EXPECT_EQ(lineNumbers, (std::vector<int>{3, 5, 6}));
}

// As an editor may save a parameter file: the mark would join the first key and make it unknown.
TEST(KeyValueRead, AByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string bytes;
    Lines keys, values;
  } rows[] = {
      {bom + "function = assess\r\nk = " + bom + "v\n" + bom + "later = 1\n", {"function", "k", bom + "later"},
       {"assess", bom + "v", "1"}},
      {bom + "% a comment\nfunction = assess\n", {"function"}, {"assess"}},
      {bom + " function = assess\n", {"function"}, {"assess"}},
  };
  ScratchDir dir;
  // Only a mark at the very start of the file is skipped: one at the start of a value or of a
  // later line stays in the text, and a comment or blank after the skipped mark is handled as at
  // the start of any line.
  for (const auto& row : rows) {
    writeFile(dir.file("p.txt"), row.bytes);
    Lines keys, values;
    keyValueRead(dir.file("p.txt").c_str(), keys, values);
    EXPECT_EQ(keys, row.keys) << row.bytes;
    EXPECT_EQ(values, row.values) << row.bytes;
  }
}

// Every reader of text files takes the file as if the mark were not there.
TEST(TextReaders, AByteOrderMarkAtTheStartReadsAsNothing) {
  const struct {
    const char* reader;
    std::string bytes;
    std::function<std::string(const std::string& path)> read;
  } rows[] = {
      {"strVecRead", "% comment\nfirst\nsecond\n",
       [](const std::string& path) {
         Lines lines;
         strVecRead(path.c_str(), lines, '%');
         return testing::PrintToString(lines);
       }},
      {"tableRead", "1\tnei\tni\n2\thau\thao\n",
       [](const std::string& path) { return testing::PrintToString(tableRead(path.c_str())); }},
      {"floatVecRead", "0.9 0.95\n1\n",
       [](const std::string& path) {
         std::vector<float> values;
         floatVecRead(path.c_str(), values);
         return testing::PrintToString(values);
       }},
      {"fileReadAll", "a\r\nb\n", [](const std::string& path) { return std::string(fileReadAll(path.c_str(), "r").view()); }},
  };
  ScratchDir dir;
  for (const auto& row : rows) {
    writeFile(dir.file("plain"), row.bytes);
    writeFile(dir.file("marked"), "\xEF\xBB\xBF" + row.bytes);
    // Each reader runs on the same bytes with and without a leading mark, and the two printed
    // results must be equal.
    EXPECT_EQ(row.read(dir.file("marked")), row.read(dir.file("plain"))) << row.reader;
  }
}

// fileExists is false for a null path, a missing file and a directory. fopenOrFail is fatal in the
// same cases, printing "(null)" for a null path, and otherwise returns an open stream that the
// caller closes.
TEST(FileOpen, DirectoriesAndMissingFiles) {
  ScratchDir dir;
  writeFile(dir.file("f"), "x");
  EXPECT_TRUE(fileExists(dir.file("f").c_str()));
  EXPECT_FALSE(fileExists(nullptr));
  EXPECT_FALSE(fileExists(dir.file("missing").c_str()));
  EXPECT_FALSE(fileExists(dir.path().c_str()));
  EXPECT_EQ(fatalMessage([&] { fopenOrFail(dir.path().c_str(), "r"); }), cannotOpen(dir.path()));
  EXPECT_EQ(fatalMessage([&] { fopenOrFail(dir.file("missing").c_str(), "rb"); }), cannotOpen(dir.file("missing")));
  EXPECT_EQ(fatalMessage([&] { fopenOrFail(nullptr, "r"); }), cannotOpen("(null)"));
  FILE* f = fopenOrFail(dir.file("f").c_str(), "r");
  EXPECT_EQ(fgetc(f), 'x');
  fclose(f);
}

TEST(FileSize, BytesOnDiskAndLimits) {
  ScratchDir dir;
  writeFile(dir.file("crlf"), "a\r\nb\r\n");
  // fileSize counts bytes on disk, so each CR LF counts as two.
  EXPECT_EQ(fileSize(dir.file("crlf").c_str()), 6);
  EXPECT_EQ(fatalMessage([&] { fileSize(dir.path().c_str()); }), cannotOpen(dir.path()));
  // Sparse files: the size is known without writing gigabytes.
  writeFile(dir.file("big"), "");
  // truncate makes a sparse file of INT_MAX bytes, the largest size fileSize accepts; one byte
  // more must end the run with "File too large" instead of the cannot-open message.
  ASSERT_EQ(truncate(dir.file("big").c_str(), INT_MAX), 0);
  EXPECT_EQ(fileSize(dir.file("big").c_str()), INT_MAX);
  ASSERT_EQ(truncate(dir.file("big").c_str(), static_cast<off_t>(INT_MAX) + 1), 0);
  EXPECT_EQ(fatalMessage([&] { fileSize(dir.file("big").c_str()); }), "File too large: " + dir.file("big"));
}

// The extension is whatever follows the last dot anywhere in the name, directory part included,
// and the returned pointer points into the given string. No dot or a trailing dot gives "", as
// does a null name.
TEST(FileExtension, LastDotOfTheWholeName) {
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {
      {"a.wav", "wav"}, {"a.b.MAC", "MAC"}, {"dir.x/file", "x/file"}, {"name", ""}, {"name.", ""}, {".hidden", "hidden"},
  };
  for (const Case& c : cases) {
    const char* ext = fileExtension(c.name);
    EXPECT_STREQ(ext, c.extension) << c.name;
    EXPECT_EQ(ext, c.name + strlen(c.name) - strlen(c.extension)) << "points into " << c.name;
  }
  EXPECT_STREQ(fileExtension(nullptr), "");
}

// The list's old content is replaced; numbers are taken across lines until the first token that is
// not a number, so 4 after "abc" is never read.
TEST(FloatVecRead, StopsAtTheFirstNonNumber) {
  ScratchDir dir;
  writeFile(dir.file("f"), "1 2.5\n-3 abc 4");
  std::vector<float> values{9};
  floatVecRead(dir.file("f").c_str(), values);
  EXPECT_EQ(values, (std::vector<float>{1, 2.5f, -3}));
  EXPECT_EQ(fatalMessage([&] { floatVecRead(dir.file("none").c_str(), values); }), cannotOpen(dir.file("none")));
}

// Each line is split at every tab, so a trailing tab gives an empty last field and a leading tab
// an empty first field; the blank line gives no row, and LF and CR LF both end a line.
TEST(TableRead, RowsSplitAtTabs) {
  ScratchDir dir;
  writeFile(dir.file("t"), "a\tb\t\r\n\r\nc\n\td");
  strTable expected = {{"a", "b", ""}, {"c"}, {"", "d"}};
  EXPECT_EQ(tableRead(dir.file("t").c_str()), expected);
}
