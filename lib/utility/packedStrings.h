#pragma once
// A list of strings kept in one byte string, each item as its length (a base-128 varint, low
// bits first) followed by its bytes: a list of a few short items fits the string's own small
// buffer, so that it costs no allocation. Any bytes and empty items are kept; no items and one
// empty item differ.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "compactBytes.h"

class packedStrings {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    iterator() = default;
    explicit iterator(const char* at) : m_at(at) {}
    std::string_view operator*() const;
    iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator&) const = default;

   private:
    const char* m_at = nullptr;
  };

  using const_iterator = iterator;  // for the test printers, which take a list for a container by it

  packedStrings() = default;
  packedStrings(std::initializer_list<std::string_view> items);
  packedStrings(const std::vector<std::string>& items);  // NOLINT: stands in for a vector of strings

  iterator begin() const { return iterator(m_bytes.data()); }
  iterator end() const { return iterator(m_bytes.data() + m_bytes.size()); }
  size_t size() const { return static_cast<size_t>(std::distance(begin(), end())); }
  bool empty() const { return m_bytes.empty(); }
  std::string_view operator[](size_t k) const { return *std::next(begin(), static_cast<std::ptrdiff_t>(k)); }

  void push_back(std::string_view item) {
    if (item.size() < kMoreBit) {
      m_bytes.push_back(static_cast<char>(item.size()));
    } else {
      appendLongLength(item.size());
    }
    m_bytes.append(item);
  }
  void clear() { m_bytes.clear(); }
  std::vector<std::string> strings() const;

  bool operator==(const packedStrings&) const = default;
  bool operator==(const std::vector<std::string>& items) const;

 private:
  static constexpr size_t kMoreBit = 0x80;  // set in each length byte but the last

  void appendLongLength(size_t length);
  // The length at at, and at moved past it.
  static size_t readLength(const char*& at);

  compactBytes m_bytes;
};
