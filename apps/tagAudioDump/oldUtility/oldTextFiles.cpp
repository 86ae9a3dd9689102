// Text files: line counts, numbers read and written.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "chunkWriter.h"
#include "fileUtil.h"
#include "oldFatal.h"
#include "oldFiles.h"
#include "scopedFile.h"
#include "toolFatalError.h"

namespace oldUtility {

namespace {

// Reads the whole file in 64 KiB blocks into one string; an empty file gives an empty string.
std::string readText(const char* path) {
  scopedFile f(fopenOrFail(path, "r"));
  std::string text;
  char block[1 << 16];
  size_t n;
  while ((n = fread(block, 1, sizeof block, f.get())) > 0) text.append(block, n);
  return text;
}

// Numbers one after another, each after optional white space, as fscanf reads them, in the C
// locale whatever the program's locale is.
class numberScanner {
 public:
  // m_pos points into the buffer of text, so text must outlive the scanner and stay unchanged
  // while it is used.
  explicit numberScanner(const std::string& text) : m_pos(text.c_str()) {}

  bool next(int& value) {
    char* end;
    // strtol_l skips leading white space and reads base 10; when no digits follow, end stays at
    // m_pos and the position is left where it was.
    long v = strtol_l(m_pos, &end, 10, cLocale());
    if (end == m_pos) return false;
    m_pos = end;
    // The long is clamped to int: for example 3000000000 becomes INT_MAX where long is wider than
    // int.
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return true;
  }

  bool next(double& value) {
    char* end;
    value = strtod_l(m_pos, &end, cLocale());
    if (end == m_pos) return false;
    m_pos = end;
    return true;
  }

 private:
  static locale_t cLocale() {
    // Made once on first use and kept for the rest of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
  }

  const char* m_pos;
};

// Reads the first n numbers; extra values are ignored and fewer is fatal: with n = 3 and the text
// "1 2 x 3" the scan stops at x and reports 2 of 3.
template <typename T>
void arrayReadText(const char* path, T* v, int n) {
  std::string text = readText(path);
  numberScanner scanner(text);
  int count = 0;
  while (count < n && scanner.next(v[count])) ++count;
  if (count < n) fatalAt(__LINE__, "Error in reading %s: %d of %d values read", path, count, n);
}

// One value, formatted, into the file opened with mode.
template <typename T>
void valueWrite(const char* path, const char* mode, const char* format, T x) {
  chunkWriter out(fopenOrFail(path, mode), path, kToolUtilitySource);
  out.appendf(format, x);
  out.finish();
}

}  // namespace

int fileLineCount(const char* path) {
  constexpr int kBufferSize = 1000;
  scopedFile f(fopenOrFail(path, "r"));
  char line[kBufferSize];
  int count = 0;
  // Counts fgets reads: a final line without LF still counts; a read that fills the buffer (999
  // bytes) prints the warning, and the rest of a longer line is counted as a further line.
  while (fgets(line, kBufferSize, f.get()) != nullptr) {
    if (strlen(line) == kBufferSize - 1) {
      printf("Warning: MAX_STR_LEN too small at line %d of file %s!\n", 103, kToolUtilitySource);
    }
    ++count;
  }
  return count;
}

void intArrayReadText(const char* path, int* v, int n) { arrayReadText(path, v, n); }
void doubleArrayReadText(const char* path, double* v, int n) { arrayReadText(path, v, n); }

// Reads numbers until the end or the first text that is not one; the vector is cleared first.
void intVecRead(const char* path, std::vector<int>& v) {
  v.clear();
  std::string text = readText(path);
  numberScanner scanner(text);
  int value;
  while (scanner.next(value)) v.push_back(value);
}

void intVecWriteLines(const char* path, const std::vector<int>& v) {
  chunkWriter out(fopenOrFail(path, "w"), path, kToolUtilitySource);
  for (int x : v) {
    out.appendInt(x);
    out.buffer() += '\n';
    out.flushIfFull();
  }
  out.finish();
}

void doubleWrite(const char* path, double x) { valueWrite(path, "w", "%g\n", x); }
// The value comes before the path here, unlike doubleWrite; append mode adds one line at the end
// of the file.
void intAppend(int x, const char* path) { valueWrite(path, "a", "%d\n", x); }
void floatAppend(float x, const char* path) { valueWrite(path, "a", "%f\n", x); }
void doubleAppend(double x, const char* path) { valueWrite(path, "a", "%lf\n", x); }

}  // namespace oldUtility
