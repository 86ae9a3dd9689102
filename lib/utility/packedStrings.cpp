/*
 * Encodes and walks the varint-prefixed items of packedStrings. The iterator is only a pointer to
 * the next length byte, so reading an item and stepping past it each decode that length again.
 */
#include "packedStrings.h"

#include <algorithm>

size_t packedStrings::readLength(const char*& at) {
  size_t length = 0;
  for (int shift = 0;; shift += 7) {
    size_t byte = static_cast<unsigned char>(*at++);
    // Each byte adds seven bits above those already read: 0xAC 0x02 gives 44 + (2 << 7) = 300.
    length |= (byte & (kMoreBit - 1)) << shift;
    if (byte < kMoreBit) return length;
  }
}

std::string_view packedStrings::iterator::operator*() const {
  const char* at = m_at;
  size_t length = readLength(at);
  return {at, length};
}

packedStrings::iterator& packedStrings::iterator::operator++() {
  size_t length = readLength(m_at);
  m_at += length;
  return *this;
}

packedStrings::packedStrings(std::initializer_list<std::string_view> items) {
  for (std::string_view item : items) push_back(item);
}

packedStrings::packedStrings(const std::vector<std::string>& items) {
  for (const std::string& item : items) push_back(item);
}

void packedStrings::appendLongLength(size_t length) {
  // This is the inverse of readLength: 300 is written as 0xAC, then 0x02.
  while (length >= kMoreBit) {
    m_bytes.push_back(static_cast<char>((length & (kMoreBit - 1)) | kMoreBit));
    length >>= 7;
  }
  m_bytes.push_back(static_cast<char>(length));
}

std::vector<std::string> packedStrings::strings() const {
  std::vector<std::string> items;
  items.reserve(size());
  for (std::string_view item : *this) items.emplace_back(item);
  return items;
}

// std::equal over both ranges compares the item counts and each item's bytes.
bool packedStrings::operator==(const std::vector<std::string>& items) const {
  return std::equal(begin(), end(), items.begin(), items.end());
}
