#include "fileUtil.h"

#include <climits>
#include <cstring>
#include <memory>

#include "fatalError.h"
#include "stringUtil.h"
#include "textFile.h"

namespace {

const char* const kSource = "lib\\utility";

[[noreturn]] void cannotOpen(const char* path) {
  fatalCannotOpen(path ? path : "(null)");
}

struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

FILE* fopenOrFail(const char* path, const char* mode) {
  FILE* f = fileOpen(path, mode);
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

int fileSize(const char* path) {
  FilePtr f(fopenOrFail(path, "rb"));
  if (fseeko(f.get(), 0, SEEK_END) != 0) cannotOpen(path);
  off_t size = ftello(f.get());
  if (size < 0) cannotOpen(path);
  if (size > INT_MAX) fatalErrorf("File too large: %s", path);
  return static_cast<int>(size);
}

const char* fileExtension(const char* fileName) {
  if (fileName == nullptr) return "";
  const char* dot = strrchr(fileName, '.');
  return dot ? dot + 1 : fileName + strlen(fileName);
}

void strVecRead(const char* path, std::vector<std::string>& lines, char commentChar) {
  constexpr int kBufferSize = 100000;
  FilePtr f(fopenOrFail(path, "r"));
  lines.clear();
  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  while (fgets_unlocked(buffer.get(), kBufferSize, f.get()) != nullptr) {
    size_t len = strlen(buffer.get());
    if (len == kBufferSize - 1) {
      printf("Warning: Array is likely too small for reading string from %s!!! (line %d of file %s)\n",
             path, 715, kSource);
    }
    if (len > 0 && buffer[len - 1] == '\n') --len;
    if (len > 0 && buffer[0] != commentChar) lines.emplace_back(buffer.get(), len);
  }
}

void strVecWrite(const char* path, const std::vector<std::string>& lines) {
  FilePtr f(fopenOrFail(path, "w"));
  for (const std::string& line : lines) {
    fwrite_unlocked(line.data(), 1, line.size(), f.get());
    fputc_unlocked('\n', f.get());
  }
}

void floatWrite(const char* path, float value) {
  FilePtr f(fopenOrFail(path, "w"));
  fprintf(f.get(), "%g\n", value);
}

void floatVecRead(const char* path, std::vector<float>& values) {
  FilePtr f(fopenOrFail(path, "r"));
  values.clear();
  float v;
  while (fscanf(f.get(), "%f", &v) == 1) values.push_back(v);
}

strTable tableRead(const char* path) {
  std::vector<std::string> lines;
  strVecRead(path, lines, 0);
  strTable table(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) strSplit(lines[i], '\t', table[i], 0);
  return table;
}

void keyValueRead(const char* path, std::vector<std::string>& keys, std::vector<std::string>& values) {
  std::vector<std::string> lines;
  strVecRead(path, lines, 0);
  for (std::string& line : lines) {
    size_t comment = line.find('%');
    if (comment != std::string::npos) line.erase(comment);
    strTrim(line);
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    strTrim(key);
    strTrim(value);
    keys.push_back(std::move(key));
    values.push_back(std::move(value));
  }
}

void strVecPrint(const std::vector<std::string>& lines, const char* name, const char* path) {
  if (path != nullptr && *path != '\0') {
    strVecWrite(path, lines);
    return;
  }
  if (lines.empty()) printf("%s has zero element!\n", name);
  for (size_t i = 0; i < lines.size(); ++i) printf("%s[%zu] = %s\n", name, i, lines[i].c_str());
  fflush(stdout);
}
