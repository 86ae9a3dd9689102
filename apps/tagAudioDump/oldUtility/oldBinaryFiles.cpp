// Binary files: sizes, whole files, arrays of ints and doubles, raw bytes.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

#include "byteOrder.h"
#include "chunkWriter.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "oldFatal.h"
#include "oldFiles.h"
#include "scopedFile.h"
#include "toolFatalError.h"

namespace oldUtility {

namespace {

// Joins two little-endian 32-bit halves, low half first.
uint64_t readLe64(const unsigned char* p) { return readLe32(p) | (static_cast<uint64_t>(readLe32(p + 4)) << 32); }

// Reads n values of the type's size into v and decodes each in place from its little-endian
// bytes; fewer values than n is fatal.
template <typename T, typename Decode>
void arrayReadBin(const char* path, T* v, int n, Decode decode) {
  // The file is opened even when n <= 0, so a file that cannot be opened is fatal in every case.
  scopedFile f(fopenOrFail(path, "rb"));
  if (n <= 0) return;
  auto* bytes = reinterpret_cast<unsigned char*>(v);
  // Reads straight into v's storage. Each value is then decoded from its own bytes, which are read
  // before that same slot is overwritten.
  size_t got = fread(bytes, 1, static_cast<size_t>(n) * sizeof(T), f.get());
  // A trailing partial value is not counted.
  auto count = static_cast<int>(got / sizeof(T));
  for (int i = 0; i < count; ++i) v[i] = decode(bytes + i * sizeof(T));
  if (count < n) fatalAt(__LINE__, "Error in reading %s: %d of %d values read", path, count, n);
}

}  // namespace

// Returns the end offset and then seeks back to where the stream was; any failing ftello or fseeko
// gives -1.
int64_t openFileSize(FILE* file) {
  off_t position = ftello(file);
  if (position < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
  off_t size = ftello(file);
  if (fseeko(file, position, SEEK_SET) != 0) return -1;
  return size;
}

char* fileReadAll(const char* path, int& size) {
  size = fileSize(path);
  // Allocates at least one byte, so an empty file still gets a buffer the caller can free.
  auto* buffer = static_cast<char*>(malloc(size > 0 ? static_cast<size_t>(size) : 1));
  if (buffer == nullptr) fatalErrorf("Out of memory reading %s", path);
  scopedFile f(fopenOrFail(path, "rb"));
  auto got = static_cast<int>(fread(buffer, 1, static_cast<size_t>(size), f.get()));
  if (got < size) {
    free(buffer);
    fatalAt(__LINE__, "Error in reading %s: %d of %d values read", path, got, size);
  }
  return buffer;
}

void fileReadString(const char* path, std::string& text) {
  int size = 0;
  char* buffer = fileReadAll(path, size);
  // The text ends at the first zero byte, or covers the whole file when it has none.
  const void* zero = memchr(buffer, 0, static_cast<size_t>(size));
  text.assign(buffer, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - buffer)
                                      : static_cast<size_t>(size));
  free(buffer);
}

void intArrayReadBin(const char* path, int* v, int n) {
  arrayReadBin(path, v, n, [](const unsigned char* p) { return readLeInt32(p); });
}

void doubleArrayReadBin(const char* path, double* v, int n) {
  // bit_cast reinterprets the 64 bits as a double without conversion.
  arrayReadBin(path, v, n, [](const unsigned char* p) { return std::bit_cast<double>(readLe64(p)); });
}

void bufferWrite(const char* path, const char* buffer, int size) {
  chunkWriter out(fopenOrFail(path, "wb"), path, kToolUtilitySource);
  // The bytes go into the writer's buffer before finish is called; a size of 0 or less leaves that
  // buffer empty.
  if (size > 0) out.buffer().assign(buffer, static_cast<size_t>(size));
  out.finish();
}

}  // namespace oldUtility
