/*
 * Holds the helpers shared by the net readers and writers, plus chunkWriter. Writers append text
 * to its buffer and call flushIfFull after each record, so output leaves in chunks of about 64
 * KiB. They must end with finish, which writes the rest, flushes, and closes any stream except
 * stdout; the destructor closes only a stream that finish never reached.
 */
#include "netCommon.h"

#include <charconv>

#include "fatalError.h"

const char* const NET_SOURCE = "lib\\net";

bool isNullWord(std::string_view word) { return word == "!NULL" || word == "!Null" || word == "!null"; }

bool parseWholeInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

namespace {
constexpr size_t kChunkBytes = 1 << 16;
}

chunkWriter::chunkWriter(FILE* stream, const char* name) : m_stream(stream), m_name(name) {
  // The slack above one chunk lets a record that crosses the threshold be appended before
  // flushIfFull runs.
  m_buffer.reserve(kChunkBytes + 256);
}

chunkWriter::~chunkWriter() {
  if (m_stream != nullptr && m_stream != stdout) fclose(m_stream);
}

void chunkWriter::appendInt(int value) {
  char digits[16];
  auto [stop, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // an int always fits
  m_buffer.append(digits, stop);
}

void chunkWriter::flushIfFull() {
  if (m_buffer.size() >= kChunkBytes) writeBuffer();
}

void chunkWriter::writeBuffer() {
  if (fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream) != m_buffer.size()) {
    fatalErrorf("Error in writing %s (line %d of file %s)", m_name, __LINE__, NET_SOURCE);
  }
  m_buffer.clear();
}

void chunkWriter::finish() {
  writeBuffer();
  FILE* stream = m_stream;
  // Cleared before the checks, so that the destructor cannot close the stream a second time.
  m_stream = nullptr;
  bool failed = fflush(stream) != 0 || ferror(stream) != 0;
  // The stream is closed even when the flush already failed, and either failure is fatal.
  if (stream != stdout) failed = fclose(stream) != 0 || failed;
  if (failed) fatalErrorf("Error in writing %s (line %d of file %s)", m_name, __LINE__, NET_SOURCE);
}
