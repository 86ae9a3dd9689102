#include "textFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileSizeLimit.h"
#include "testSupport.h"

using testsupport::FileSizeLimit;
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

// The translation of whole files in memory, which must agree with the stream's.
std::string translatedInPlace(std::string bytes) {
  bytes.resize(textFromFileBytes(bytes.data(), bytes.size()));
  return bytes;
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
    EXPECT_EQ(translatedInPlace(c.bytes), c.text) << c.bytes;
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
    EXPECT_EQ(translatedInPlace(c.bytes), c.text) << c.bytes.substr(full.size());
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

// Bytes that end where an unreadable page begins: a read past their end faults.
class guardedBytes {
 public:
  explicit guardedBytes(const std::string& bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    m_size = (bytes.size() + page - 1) / page * page + page;
    m_base = static_cast<char*>(mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (m_base == MAP_FAILED || mprotect(m_base + m_size - page, page, PROT_NONE) != 0) abort();
    m_data = m_base + m_size - page - bytes.size();
    memcpy(m_data, bytes.data(), bytes.size());
  }
  ~guardedBytes() { munmap(m_base, m_size); }
  guardedBytes(const guardedBytes&) = delete;
  guardedBytes& operator=(const guardedBytes&) = delete;
  const char* data() const { return m_data; }

 private:
  char* m_base;
  size_t m_size;
  char* m_data;
};

// A write that fails (here past a file-size limit, as on a full disk) reaches the caller as a
// short write or a failed close, and the stream reads nothing past the data it was given: a
// write larger than the stream's buffer goes straight through the translation, a small one at
// the close.
TEST(TextFile, FailedWritesAreReported) {
  ScratchDir dir;
  for (size_t lines : {size_t{2}, size_t{100000}}) {
    SCOPED_TRACE(lines);
    std::string text;
    for (size_t i = 0; i < lines; ++i) text += "line\n";
    const guardedBytes guarded(text);
    FileSizeLimit limit(2);
    FILE* f = fileOpen(dir.file("t").c_str(), "w");
    ASSERT_NE(f, nullptr);
    const bool written = fwrite(guarded.data(), 1, text.size(), f) == text.size();
    const bool closed = fclose(f) == 0;
    EXPECT_FALSE(written && closed);
  }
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

TEST(TextFile, OnlyRegularFilesOpen) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  writeFile(dir.file("plain"), "abc");
  ASSERT_EQ(symlink(dir.file("plain").c_str(), dir.file("link").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.file("zero.wav").c_str()), 0);
  struct Case {
    std::string path;
    int errorNumber;  // 0: opens
  } cases[] = {
      {dir.path(), EISDIR},         {dir.file("missing"), ENOENT}, {dir.file("fifo"), EINVAL},
      {"/dev/null", EINVAL},        {dir.file("zero.wav"), EINVAL}, {dir.file("plain"), 0},
      {dir.file("link"), 0},
  };
  // A FIFO without a reader refuses a writer at once (ENXIO); with one it would be refused as
  // a FIFO. Neither blocks.
  for (const Case& c : cases) {
    for (const char* mode : {"r", "rb", "w", "ab"}) {
      if (c.path == dir.file("missing") && mode[0] != 'r') continue;  // created
      errno = 0;
      FILE* f = fileOpen(c.path.c_str(), mode);
      int expected = c.errorNumber == EINVAL && c.path == dir.file("fifo") && mode[0] != 'r' ? ENXIO : c.errorNumber;
      EXPECT_EQ(f != nullptr, expected == 0) << c.path << " " << mode;
      if (f != nullptr) fclose(f);
      if (expected != 0) {
        EXPECT_EQ(errno, expected) << c.path << " " << mode;
      }
    }
  }
}

// Binary readers take no more than the size they are given; a text stream stops there itself.
TEST(TextFile, TextReadingStopsAtTheSizeAtOpening) {
  ScratchDir dir;
  writeFile(dir.file("growing"), "one\r\ntwo\n");
  int64_t size = -1;
  FILE* f = fileOpen(dir.file("growing").c_str(), "r", &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(size, 9);
  FILE* more = fopen(dir.file("growing").c_str(), "ab");
  fputs("three\n", more);
  fclose(more);
  char buffer[64];
  size_t n = fread(buffer, 1, sizeof buffer, f);
  fclose(f);
  EXPECT_EQ(std::string(buffer, n), "one\ntwo\n");
}

// Editors may put a UTF-8 byte-order mark before the first line: text reading skips it there
// alone; binary reading and the reported size keep every byte.
TEST(TextFile, TextReadingSkipsAByteOrderMarkAtTheStart) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {bom + "a\r\nb\n", "a\nb\n"},
      {bom, ""},
      {bom + bom + "a\n", bom + "a\n"},
      {"a\n" + bom + "b\n", "a\n" + bom + "b\n"},
      {"\xEF\xBB" "a\n", "\xEF\xBB" "a\n"},
      {"\xEF\xBB", "\xEF\xBB"},
      {" " + bom + "a\n", " " + bom + "a\n"},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    writeFile(dir.file("f"), c.bytes);
    EXPECT_EQ(readAllText(dir.file("f")), c.text) << c.bytes;
    EXPECT_EQ(translatedInPlace(c.bytes), c.text) << c.bytes;
    int64_t size = -1;
    FILE* f = fileOpen(dir.file("f").c_str(), "rb", &size);
    ASSERT_NE(f, nullptr);
    std::string raw(c.bytes.size() + 1, '\0');
    raw.resize(fread(raw.data(), 1, raw.size(), f));
    fclose(f);
    EXPECT_EQ(raw, c.bytes);
    EXPECT_EQ(size, static_cast<int64_t>(c.bytes.size()));
  }
}
