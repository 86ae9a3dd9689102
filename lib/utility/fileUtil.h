#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "largeBuffer.h"

using strTable = std::vector<std::vector<std::string>>;

// Opens like fileOpen (text modes translate line ends; only a regular file, its size at opening
// into size when given); fatal "Cannot open file" otherwise.
FILE* fopenOrFail(const char* path, const char* mode, int64_t* size = nullptr);
// True when path opens for reading as a regular file.
bool fileExists(const char* path);
// Size in bytes; fatal for a file of 2 GiB or more.
int fileSize(const char* path);
// The text after the last '.' of the whole name, as a pointer into it; "" without a '.'.
const char* fileExtension(const char* fileName);
// The bytes of a whole file, in one block that is given back when they are no longer needed.
class fileBytes {
 public:
  fileBytes(zeroedBlock block, size_t size) : m_block(std::move(block)), m_size(size) {}
  std::string_view view() const { return {static_cast<const char*>(m_block.get()), m_size}; }
  operator std::string_view() const { return view(); }

 private:
  zeroedBlock m_block;
  size_t m_size;
};

// The whole content of a file, read once through fopenOrFail with the given mode ("r" drops
// the CR before each LF, "rb" keeps every byte); fatal "Cannot read file" on a read error.
fileBytes fileReadAll(const char* path, const char* mode);

// Kept lines of a text file, at most 99999 characters per read.
void strVecRead(const char* path, std::vector<std::string>& lines, char commentChar);
// Fatal when a write, the flush or the close fails, as when the file does not open.
void strVecWrite(const char* path, const std::vector<std::string>& lines);
void floatWrite(const char* path, float value);
void floatVecRead(const char* path, std::vector<float>& values);
strTable tableRead(const char* path);
// Appends the key=value pairs of a file ('%' starts a comment), and with lineNumbers the line of each.
void keyValueRead(const char* path, std::vector<std::string>& keys, std::vector<std::string>& values,
                  std::vector<int>* lineNumbers = nullptr);
// Writes the lines to path, or prints them as name[i] = line when path is empty.
void strVecPrint(const std::vector<std::string>& lines, const char* name, const char* path);
