/*
 * A small-string byte buffer: bytes live in the object until they outgrow 31, then move to the
 * heap, and the last byte tells which.
 */
#include "compactBytes.h"

#include <algorithm>

void compactBytes::appendSlowly(std::string_view bytes) {
  if (bytes.empty()) return;
  const size_t old = size();
  const size_t total = old + bytes.size();
  if (!onHeap() && total <= kInline) {
    std::memcpy(m_inline + old, bytes.data(), bytes.size());
    m_inline[kTag] = static_cast<char>(total);
    return;
  }
  if (onHeap() && total <= m_heap.capacity) {
    std::memcpy(m_heap.data + old, bytes.data(), bytes.size());
    m_heap.size = total;
    return;
  }
  // bytes may lie inside this string: copied before the old storage goes.
  const size_t capacity = std::max(total, 2 * (onHeap() ? m_heap.capacity : kInline));
  char* grown = new char[capacity];
  std::memcpy(grown, data(), old);
  std::memcpy(grown + old, bytes.data(), bytes.size());
  if (onHeap()) delete[] m_heap.data;
  m_heap = {grown, total, capacity};
  m_inline[kTag] = static_cast<char>(kOnHeap);
}

void compactBytes::clear() {
  if (onHeap()) {
    m_heap.size = 0;
  } else {
    // Clearing keeps heap storage, so it is reused.
    m_inline[kTag] = 0;
  }
}
