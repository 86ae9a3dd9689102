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

TEST(TextFile, CrAtTheEndOfAReadBlock) {
  // The stream reads 64 KiB blocks: a CR as the last byte of one waits for the next block.
  const std::string full(65535, 'a');
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {full + "\r\nb\r\n", full + "\nb\n"},
      {full + "\rb\n", full + "\rb\n"},
      {full + "\r", full + "\r"},
      {full + "\r\r\n", full + "\r\n"},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    writeFile(dir.file("f"), c.bytes);
    EXPECT_EQ(readAllText(dir.file("f")), c.text) << c.bytes.substr(full.size());
  }
}

TEST(TextFile, LongWritesAreTranslatedWhole) {
  ScratchDir dir;
  std::string text;
  for (int i = 0; i < 30000; ++i) text += (i % 3 == 0) ? "\n" : "xy\n";
  FILE* f = fileOpen(dir.file("t").c_str(), "w");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fwrite(text.data(), 1, text.size(), f), text.size());
  fclose(f);
  std::string expected;
  for (char ch : text) expected += ch == '\n' ? "\r\n" : std::string(1, ch);
  EXPECT_EQ(readFile(dir.file("t")), expected);
  EXPECT_EQ(readAllText(dir.file("t")), text);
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
