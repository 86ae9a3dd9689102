#pragma once
#include <cstdint>
#include <cstddef>
#include <cstdio>

// Opens a file the way the programs expect on every platform: text modes ("r", "w", "a",
// optionally with '+' or 't') read with a CR dropped before each LF and write each LF as
// CR LF; "r" also skips a UTF-8 byte-order mark at the start; modes with 'b' work byte for byte. Only a regular file opens, without blocking
// (openRegularFile: errno EISDIR for a directory, EINVAL for a FIFO or device); size (when
// given) receives its size at opening, and a text mode "r" reads no further. Returns null with
// errno set on failure, like fopen.
FILE* fileOpen(const char* path, const char* mode, int64_t* size = nullptr);

// Wraps an already open descriptor as a translating text stream ("r", "w" or "a"); reading
// stops at the file offset readEnd (-1: at the end of the file). The stream owns the
// descriptor. Null on failure (the descriptor is then closed).
FILE* textStreamFromFd(int fd, const char* mode, int64_t readEnd = -1);

// The bytes of a whole file turned in place into what a text-mode read gives: a UTF-8 byte-order
// mark at the start skipped, the CR of each CR LF dropped. Returns the new size.
size_t textFromFileBytes(char* bytes, size_t size);

// True when mode names a text mode (no 'b').
bool isTextMode(const char* mode);
