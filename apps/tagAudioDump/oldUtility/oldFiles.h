#pragma once
// Numbers, lines and bytes in files. Every function that opens a file opens it with
// fopenOrFail (fatal when it does not open) and closes it before returning; a failed write is
// fatal too ("Error in writing <path> ..."), so that a full disk is not taken for success. Text
// files go through the text-mode helper: a CR before an LF never reaches a reader, and written
// lines end in CR LF. Binary files hold 4-byte ints and 8-byte doubles, little-endian.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace oldUtility {

// The number of reads of at most 999 characters (a longer line counts once per piece), with a
// warning for each full read.
int fileLineCount(const char* path);

// Size of an open binary stream, its position kept; -1 when it cannot seek.
int64_t openFileSize(FILE* file);

// The whole file in a malloc'd buffer that the caller frees; size receives its length.
char* fileReadAll(const char* path, int& size);
// The file's bytes up to the first zero byte.
void fileReadString(const char* path, std::string& text);

// Exactly n values (none when n <= 0); fewer is fatal. Text values are separated by white space
// and parsed in the C locale; an int beyond the int range saturates.
void intArrayReadText(const char* path, int* v, int n);
void doubleArrayReadText(const char* path, double* v, int n);
void intArrayReadBin(const char* path, int* v, int n);
void doubleArrayReadBin(const char* path, double* v, int n);
// By the extension: "bin" or "BIN" reads binary, "txt" or "TXT" text; any other is fatal.
void intArrayRead(const char* path, int* v, int n);
void doubleArrayRead(const char* path, double* v, int n);

// Every int up to the first text that is not one.
void intVecRead(const char* path, std::vector<int>& v);

void intVecWriteLines(const char* path, const std::vector<int>& v);
void doubleWrite(const char* path, double x);
void bufferWrite(const char* path, const char* buffer, int size);
void intAppend(int x, const char* path);
void floatAppend(float x, const char* path);
void doubleAppend(double x, const char* path);

}  // namespace oldUtility
