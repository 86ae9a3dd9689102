#pragma once
// What the net readers and writers share: the source name of their messages, the null
// spellings, whole-integer fields and the buffered output of the writers.
#include <cstdio>
#include <string>
#include <string_view>

extern const char* const NET_SOURCE;  // the source position named in messages

// Exactly "!NULL", "!Null" or "!null"; other spellings are words.
bool isNullWord(std::string_view word);

// A whole decimal int (a minus sign allowed); false for anything else, also for overflow.
bool parseWholeInt(std::string_view text, int& value);

// Formats into one reusable buffer and hands it to the stream in large chunks.
class chunkWriter {
 public:
  // name: the path for messages; the stream is closed at the end unless it is stdout.
  chunkWriter(FILE* stream, const char* name);
  ~chunkWriter();
  chunkWriter(const chunkWriter&) = delete;
  chunkWriter& operator=(const chunkWriter&) = delete;

  std::string& buffer() { return m_buffer; }
  void appendInt(int value);
  // Writes the buffer out once it holds a chunk.
  void flushIfFull();
  // Writes the rest and closes; a failed write is fatal, so that no truncated file passes.
  void finish();

 private:
  void writeBuffer();
  FILE* m_stream;
  const char* m_name;
  std::string m_buffer;
};
