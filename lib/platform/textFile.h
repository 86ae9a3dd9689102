#pragma once
#include <cstdio>

// Opens a file the way the programs expect on every platform: text modes ("r", "w", "a",
// optionally with '+' or 't') read with a CR dropped before each LF and write each LF as
// CR LF; modes with 'b' work byte for byte. A directory never opens (errno EISDIR).
// Returns null with errno set on failure, like fopen.
FILE* fileOpen(const char* path, const char* mode);

// Wraps an already open descriptor as a translating text stream ("r", "w" or "a").
// The stream owns the descriptor. Null on failure (the descriptor is then closed).
FILE* textStreamFromFd(int fd, const char* mode);

// True when mode names a text mode (no 'b').
bool isTextMode(const char* mode);
