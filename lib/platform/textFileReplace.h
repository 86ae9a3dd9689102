#pragma once
#include <string>
#include <vector>

// Writes the lines (each ended by CR LF) into a new file beside path, created exclusively with
// mode 0666 less the umask, checks every write and the close, and then renames it onto path.
// Whatever stood at path (a file, a symbolic or hard link, a FIFO) is replaced, never written
// through, and no reader sees a partial file. On failure the new file is removed and the
// result is false (errno set).
bool textFileReplace(const char* path, const std::vector<std::string>& lines);
