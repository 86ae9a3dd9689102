/*
 * Opens, reads and writes the program's files, and raises a fatal error when a needed file does
 * not open or cannot be read. The content readers keep the handle from fopenOrFail in a FilePtr,
 * so it is closed on every return. The writers hand their handle to chunkWriter and call finish.
 * The line readers share forEachKeptLine, which drops empty lines and lines starting with the
 * comment character, and gives each remaining line as a view into one read buffer.
 */
#include "fileUtil.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "chunkWriter.h"
#include "fatalError.h"
#include "standardStreams.h"
#include "stringUtil.h"
#include "textFile.h"

namespace {

const char* const kSource = "lib\\utility";

// Turns a null path into the text "(null)", so the message never formats a null pointer.
[[noreturn]] void cannotOpen(const char* path) {
  fatalCannotOpen(path ? path : "(null)");
}

struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

FILE* fopenOrFail(const char* path, const char* mode, int64_t* size) {
  FILE* f = fileOpen(path, mode, size);
  if (f == nullptr) cannotOpen(path);
  return f;
}

bool fileExists(const char* path) {
  if (path == nullptr) return false;
  FILE* f = fileOpen(path, "r");
  if (f == nullptr) return false;
  fclose(f);
  return true;
}

// Opens the file only to learn the size that fopenOrFail reports at opening, then closes it at
// once; unlike in fileExists, a missing file is fatal here.
int fileSize(const char* path) {
  int64_t size = 0;
  fclose(fopenOrFail(path, "rb", &size));
  if (size > INT_MAX) fatalErrorf("File too large: %s", path);
  return static_cast<int>(size);
}

// strrchr searches the whole name, directories included, so "data/set.v2/notes" gives "v2/notes".
// Without a '.', the pointer is to the name's terminating zero.
const char* fileExtension(const char* fileName) {
  if (fileName == nullptr) return "";
  const char* dot = strrchr(fileName, '.');
  return dot ? dot + 1 : fileName + strlen(fileName);
}

fileBytes fileReadAll(const char* path, const char* mode) {
  int64_t size = 0;
  // Read as bytes in one piece, then translated as a text stream would, to spare the stream's
  // copies of a file of megabytes.
  FilePtr f(fopenOrFail(path, isTextMode(mode) ? "rb" : mode, &size));
  zeroedBlock block = allocateZeroed(static_cast<size_t>(size));
  char* bytes = static_cast<char*>(block.get());
  // A file that grows meanwhile is read no further than its size at opening.
  size_t length = fread_unlocked(bytes, 1, static_cast<size_t>(size), f.get());
  if (ferror_unlocked(f.get())) fatalErrorf("Cannot read file %s (line %d of %s)", path, 70, kSource);
  // After translation only the first length bytes hold the text, and the returned view covers just
  // those bytes.
  if (isTextMode(mode)) length = textFromFileBytes(bytes, length);
  return fileBytes(std::move(block), length);
}

namespace {

// Hands each line that strVecRead keeps to use, with its line number in the file, straight from
// the read buffer, so that readers which split or parse lines build each piece once.
template <class Use>
void forEachKeptLine(FILE* f, const char* path, char commentChar, Use&& use) {
  constexpr int kBufferSize = 100000;
  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  for (int lineNumber = 1; fgets_unlocked(buffer.get(), kBufferSize, f) != nullptr;) {
    size_t len = strlen(buffer.get());
    // fgets stores at most kBufferSize - 1 characters, so a longer line is split. Its rest arrives
    // in the next call as a separate piece under the same line number, because lineNumber advances
    // only after a piece that ends in '\n'.
    if (len == kBufferSize - 1) {
      printf("Warning: Array is likely too small for reading string from %s!!! (line %d of file %s)\n",
             path, 715, kSource);
    }
    const bool lineEnds = len > 0 && buffer[len - 1] == '\n';
    if (lineEnds) --len;
    // A commentChar of 0 keeps every non-empty line, since strlen already stops at a zero byte.
    if (len > 0 && buffer[0] != commentChar) use(std::string_view(buffer.get(), len), lineNumber);
    if (lineEnds) ++lineNumber;
  }
}

}  // namespace

void strVecRead(const char* path, std::vector<std::string>& lines, char commentChar) {
  FilePtr f(fopenOrFail(path, "r"));
  lines.clear();
  forEachKeptLine(f.get(), path, commentChar, [&](std::string_view line, int) { lines.emplace_back(line); });
}

void strVecWrite(const char* path, const std::vector<std::string>& lines) {
  chunkWriter out(fopenOrFail(path, "w"), path, kSource);
  for (const std::string& line : lines) {
    out.buffer() += line;
    out.buffer() += '\n';
    out.flushIfFull();
  }
  out.finish();
}

void floatWrite(const char* path, float value) {
  chunkWriter out(fopenOrFail(path, "w"), path, kSource);
  out.appendf("%g\n", value);
  out.finish();
}

void floatVecRead(const char* path, std::vector<float>& values) {
  FilePtr f(fopenOrFail(path, "r"));
  values.clear();
  float v;
  while (fscanf(f.get(), "%f", &v) == 1) values.push_back(v);
}

strTable tableRead(const char* path) {
  FilePtr f(fopenOrFail(path, "r"));
  strTable table;
  forEachKeptLine(f.get(), path, 0, [&](std::string_view line, int) {
    // emplace_back makes the new row, and strSplit fills it with the tab-separated fields after
    // clearing it (append 0). For example, "a\t\tb" gives "a", "", "b".
    strSplit(line, '\t', table.emplace_back(), 0);
  });
  return table;
}

void keyValueRead(const char* path, std::vector<std::string>& keys, std::vector<std::string>& values,
                  std::vector<int>* lineNumbers) {
  FilePtr f(fopenOrFail(path, "r"));
  forEachKeptLine(f.get(), path, 0, [&](std::string_view line, int lineNumber) {
    // Text from the first '%' on is dropped before the '=' is looked for, and the first '='
    // splits: "rate = a=b % note" gives key "rate" and value "a=b". Lines without '=' add nothing,
    // and the lists are appended to, never cleared.
    std::string_view pair = line.substr(0, line.find('%'));
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return;
    keys.emplace_back(strTrimmed(pair.substr(0, eq)));
    values.emplace_back(strTrimmed(pair.substr(eq + 1)));
    if (lineNumbers != nullptr) lineNumbers->push_back(lineNumber);
  });
}

void strVecPrint(const std::vector<std::string>& lines, const char* name, const char* path) {
  if (path != nullptr && *path != '\0') {
    strVecWrite(path, lines);
    return;
  }
  if (lines.empty()) printf("%s has zero element!\n", name);
  for (size_t i = 0; i < lines.size(); ++i) printf("%s[%zu] = %s\n", name, i, lines[i].c_str());
  flushStandardOutput();
}
