#pragma once
#include <cstdint>
#include <sys/stat.h>

// Opens path with the open(2) flags and creation mode, always adding O_NONBLOCK (a FIFO or a
// device must not block the open itself) and O_CLOEXEC, and describes what opened in st.
// Returns the descriptor, or -1 with errno set.
int openAndDescribe(const char* path, int flags, mode_t mode, struct stat& st);

// openAndDescribe that keeps only a regular file, the one kind whose reading ends: a folder
// fails with EISDIR, a FIFO, device or socket with EINVAL. size (when given) receives the bytes
// the file holds at opening, the most any reader takes from it.
int openRegularFile(const char* path, int flags, int64_t* size);
