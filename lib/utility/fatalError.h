#pragma once
#include <cstdarg>
#include <ctime>
#include <stdexcept>
#include <string>

// The text of a fatal condition, thrown by fatalError and caught once, in main.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends the current run on a fatal condition. Each program links one definition:
// speechScorer and the tests throw FatalError after writing the error log (fatal_throw);
// tagAudioDump prints, logs into the current folder and exits.
[[noreturn]] void fatalError(const char* message);

// fatalError with the program's text for a file that does not open (speechScorer: "Cannot open
// file <path> (line 100 of lib\\utility)"). Linked from the same place as fatalError.
[[noreturn]] void fatalCannotOpen(const char* path);

// Formats into a 1000-byte message (cut at 999 bytes) and calls fatalError.
[[noreturn]] void fatalErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatalErrorv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// "error_YYYYMMDD_HHMMSS.log", the year blank-padded to four columns.
std::string errorLogName(const struct tm& when);

// Writes the line and a CR LF into the file at path (created with mode 0600), replacing what it
// held, only when that is a regular file with a single link and no symbolic link; anything else
// is left untouched and opened without blocking. False when nothing was written.
bool writeLogLine(const std::string& path, const char* line);

// writeLogLine of "Error: <message>".
bool writeErrorLog(const std::string& path, const char* message);
