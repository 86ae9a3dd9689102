#pragma once
// Output formatted into a reusable buffer and handed to the stream in large chunks, every write,
// the flush and the close checked: a failure is fatal and names the file, so that a full disk never
// leaves a truncated file that passes for a whole one.
#include <cstdio>
#include <string>

class chunkWriter {
 public:
  // name: the path for messages; source: the source file that messages name. The stream is
  // closed at the end unless it is stdout.
  chunkWriter(FILE* stream, const char* name, const char* source);
  // Left before finish (a fatal error on the way): what the buffer holds still goes out,
  // unchecked, as a stream's own buffer would at its close.
  ~chunkWriter();
  chunkWriter(const chunkWriter&) = delete;
  chunkWriter& operator=(const chunkWriter&) = delete;

  std::string& buffer() { return m_buffer; }
  void appendInt(int value);
  // Appends like printf, at any length.
  void appendf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the buffer out once it holds a chunk.
  void flushIfFull();
  // Writes the rest, flushes and closes. A failure here or in an earlier write is fatal:
  // "Error in writing <name> (line <n> of file <source>)".
  void finish();

 private:
  void writeBuffer();
  FILE* m_stream;
  const char* m_name;
  const char* m_source;
  std::string m_buffer;
};
