/*
 * Formats output into one string buffer and writes it out in chunks of about 64 KiB, failing
 * fatally on any unwritten byte; finish ends a checked run, the destructor an unchecked one.
 */
#include "chunkWriter.h"

#include <charconv>
#include <cstdarg>

#include "fatalError.h"

namespace {
constexpr size_t kChunkBytes = 1 << 16;
}

chunkWriter::chunkWriter(FILE* stream, const char* name, const char* source)
    : m_stream(stream), m_name(name), m_source(source) {
  // The extra room lets appends that overrun the threshold usually fit before flushIfFull empties
  // the buffer.
  m_buffer.reserve(kChunkBytes + 256);
}

chunkWriter::~chunkWriter() {
  if (m_stream == nullptr) return;
  // Unchecked: the destructor only runs this far after no finish, often while a fatal error
  // unwinds.
  fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream);
  if (m_stream != stdout) fclose(m_stream);
}

void chunkWriter::appendInt(int value) {
  char digits[16];
  auto [stop, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // an int always fits
  m_buffer.append(digits, stop);
}

void chunkWriter::appendf(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // The first vsnprintf consumes args, so a copy serves the second pass.
  va_copy(again, args);
  const int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const size_t start = m_buffer.size();
    // One more byte for the terminator vsnprintf writes, removed right after; a zero or negative
    // length appends nothing.
    m_buffer.resize(start + static_cast<size_t>(length) + 1);
    vsnprintf(m_buffer.data() + start, static_cast<size_t>(length) + 1, format, again);
    m_buffer.pop_back();
  }
  va_end(again);
}

void chunkWriter::flushIfFull() {
  if (m_buffer.size() >= kChunkBytes) writeBuffer();
}

void chunkWriter::writeBuffer() {
  const bool written = fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream) == m_buffer.size();
  // Cleared either way: a failed chunk is not written again on the way out.
  m_buffer.clear();
  if (!written) fatalErrorf("Error in writing %s (line %d of file %s)", m_name, __LINE__, m_source);
}

void chunkWriter::finish() {
  writeBuffer();
  FILE* stream = m_stream;
  // Cleared first, so the destructor neither writes nor closes again if this call turns fatal.
  m_stream = nullptr;
  bool failed = fflush(stream) != 0 || ferror(stream) != 0;
  // The close happens even after a failed flush, and its failure also counts.
  if (stream != stdout) failed = fclose(stream) != 0 || failed;
  if (failed) fatalErrorf("Error in writing %s (line %d of file %s)", m_name, __LINE__, m_source);
}
