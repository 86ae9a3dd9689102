#pragma once
// A byte string of 32 bytes that keeps up to 31 bytes in itself, twice what std::string keeps:
// the pronunciations of nine words in ten of an English word list then need no allocation.
#include <cstddef>
#include <cstring>
#include <string_view>

class compactBytes {
 public:
  compactBytes() { m_inline[kTag] = 0; }
  compactBytes(const compactBytes& other) { assign(other.view()); }
  compactBytes(compactBytes&& other) noexcept {
    std::memcpy(m_inline, other.m_inline, sizeof m_inline);
    other.m_inline[kTag] = 0;
  }
  compactBytes& operator=(const compactBytes& other) {
    if (this != &other) {
      compactBytes copy(other);
      swap(copy);
    }
    return *this;
  }
  compactBytes& operator=(compactBytes&& other) noexcept {
    swap(other);
    return *this;
  }
  ~compactBytes() {
    if (onHeap()) delete[] m_heap.data;
  }

  const char* data() const { return onHeap() ? m_heap.data : m_inline; }
  size_t size() const { return onHeap() ? m_heap.size : static_cast<unsigned char>(m_inline[kTag]); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {data(), size()}; }

  // Inline while the bytes fit in the string itself, the common case.
  void append(std::string_view bytes) {
    const size_t old = static_cast<unsigned char>(m_inline[kTag]);
    if (old + bytes.size() <= kInline && !bytes.empty()) {
      std::memcpy(m_inline + old, bytes.data(), bytes.size());
      m_inline[kTag] = static_cast<char>(old + bytes.size());
    } else {
      appendSlowly(bytes);
    }
  }
  void push_back(char byte) { append(std::string_view(&byte, 1)); }
  void clear();

  bool operator==(const compactBytes& other) const { return view() == other.view(); }

 private:
  static constexpr size_t kInline = 31;
  static constexpr size_t kTag = kInline;  // inline: the size; on the heap: kOnHeap
  static constexpr unsigned char kOnHeap = 0xFF;

  bool onHeap() const { return static_cast<unsigned char>(m_inline[kTag]) == kOnHeap; }
  // On the heap, or growing there.
  void appendSlowly(std::string_view bytes);
  void assign(std::string_view bytes) {
    m_inline[kTag] = 0;
    append(bytes);
  }
  void swap(compactBytes& other) noexcept {
    char held[sizeof m_inline];
    std::memcpy(held, m_inline, sizeof held);
    std::memcpy(m_inline, other.m_inline, sizeof held);
    std::memcpy(other.m_inline, held, sizeof held);
  }

  struct heapPart {
    char* data;
    size_t size;
    size_t capacity;
  };
  union {
    char m_inline[kInline + 1];
    heapPart m_heap;
  };
};

static_assert(sizeof(compactBytes) == 32);
