#include "textFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "testSupport.h"

using testsupport::readFile;
using testsupport::ScratchDir;
using testsupport::writeFile;

namespace {

std::string readAllText(const std::string& path) {
  FILE* f = fileOpen(path.c_str(), "r");
  EXPECT_NE(f, nullptr);
  std::string text;
  char buf[7];  // small reads cross the block edges
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  return text;
}

}  // namespace

TEST(TextFile, ReadingDropsOnlyTheCrBeforeLf) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\n", "a\rb\n"},
      {"a\r", "a\r"},
      {"\r\r\n", "\r\n"},
      {"x\x1Ay\r\n", "x\x1Ay\n"},
      {"", ""},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    writeFile(dir.file("f"), c.bytes);
    EXPECT_EQ(readAllText(dir.file("f")), c.text) << c.bytes;
  }
}

TEST(TextFile, CrLfAcrossTheReadBlockBoundary) {
  ScratchDir dir;
  std::string bytes(65535, 'a');
  bytes += "\r\n";
  bytes += "b\r\n";
  writeFile(dir.file("f"), bytes);
  std::string expected(65535, 'a');
  expected += "\nb\n";
  EXPECT_EQ(readAllText(dir.file("f")), expected);
}

TEST(TextFile, WritingTurnsLfIntoCrLfAndBinaryStaysRaw) {
  ScratchDir dir;
  FILE* f = fileOpen(dir.file("t").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("a\nb\n", f);
  fclose(f);
  EXPECT_EQ(readFile(dir.file("t")), "a\r\nb\r\n");
  f = fileOpen(dir.file("t").c_str(), "a");
  fputs("c\n", f);
  fclose(f);
  EXPECT_EQ(readFile(dir.file("t")), "a\r\nb\r\nc\r\n");
  f = fileOpen(dir.file("b").c_str(), "wb");
  fputs("a\nb\r\n", f);
  fclose(f);
  EXPECT_EQ(readFile(dir.file("b")), "a\nb\r\n");
}

TEST(TextFile, DirectoryDoesNotOpen) {
  ScratchDir dir;
  errno = 0;
  EXPECT_EQ(fileOpen(dir.path().c_str(), "r"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(fileOpen(dir.path().c_str(), "rb"), nullptr);
  EXPECT_EQ(fileOpen(dir.file("missing").c_str(), "r"), nullptr);
}
