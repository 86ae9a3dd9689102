// The English text wpa reader walks the bytes once, eight at a time: a word list of a hundred
// thousand lines is read at every run.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "dict.h"
#include "dictReading.h"
#include "largeBuffer.h"
#include "stringUtil.h"

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kLowBits = 0x7f7f7f7f7f7f7f7full;

uint64_t wordAt(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of each byte of word that equals c, and no other bit.
uint64_t bytesEqual(uint64_t word, unsigned char c) {
  uint64_t x = word ^ (kEveryByte * c);
  return ~(((x & kLowBits) + kLowBits) | x | kLowBits);
}

// The index of the first byte marked in a nonzero mask, in memory order.
size_t firstMarked(uint64_t mask) {
  int bit = std::endian::native == std::endian::little ? std::countr_zero(mask) : std::countl_zero(mask);
  return static_cast<size_t>(bit) / 8;
}

// The number of bytes marked in a mask: the marks moved to the low bit of each byte, summed
// into the top byte by the multiplication (a popcount instruction is not in the baseline).
size_t markCount(uint64_t mask) { return static_cast<size_t>(((mask >> 7) * kEveryByte) >> 56); }

size_t newlineCount(std::string_view bytes) {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  size_t count = 0;
  for (; end - at >= 8; at += 8) count += markCount(bytesEqual(wordAt(at), '\n'));
  for (; at < end; ++at) count += *at == '\n';
  return count;
}

// The first line end, TAB or '#' at or after at; end when there is none.
const char* nextMark(const char* at, const char* end) {
  for (; end - at >= 8; at += 8) {
    uint64_t word = wordAt(at);
    uint64_t marks = bytesEqual(word, '\n') | bytesEqual(word, '\t') | bytesEqual(word, '#');
    if (marks != 0) return at + firstMarked(marks);
  }
  while (at < end && *at != '\n' && *at != '\t' && *at != '#') ++at;
  return at;
}

// Blanks around the word and around each pronunciation are not part of them: an editor's stray
// blank would otherwise make a word no text uses, or a model name no set holds.
std::string_view withoutBlanks(const char* begin, const char* end) {
  return withoutBlanksAround(std::string_view(begin, static_cast<size_t>(end - begin)));
}

// a < b in unsigned byte order, a prefix first, as std::string compares; written out because
// neighbouring words mostly differ in their first bytes, where a library call costs more than
// the comparison.
bool byteLess(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return a.size() < b.size();
}


}  // namespace

bool appendEnglishWpaLines(std::string_view bytes, const char* fileName, std::vector<wpaEntry>& out) {
  // One entry per line at most, so the entries are never moved by growth.
  const bool fresh = out.capacity() == 0;
  out.reserve(out.size() + newlineCount(bytes) + 1);
  // A word list of a hundred thousand entries fills megabytes page by page otherwise.
  if (fresh) {
    adviseLargeBuffer(out.data(), out.capacity() * sizeof(wpaEntry));
    mapPagesAhead(out.data(), out.capacity() * sizeof(wpaEntry));
  }
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  // Checked here, while the entry before is still at hand: the sort check and the merge of
  // equal words after the read would otherwise walk the whole list once more each.
  bool rising = true;
  while (at < end) {
    const char* line = at;
    if (*at == '%' || *at == '\n') {
      at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      at = at == nullptr ? end : at + 1;
      continue;
    }
    wpaEntry& entry = out.emplace_back();
    size_t tabs = 0;
    const char* piece = at;  // the word, then each pronunciation
    for (;; ++at) {
      at = nextMark(at, end);
      if (at == end || *at == '\n') break;
      if (*at == '\t') {
        if (++tabs == 1) {
          entry.word.assign(withoutBlanks(piece, at));
          rising = rising && (out.size() < 2 || byteLess(out[out.size() - 2].word, entry.word));
          piece = at + 1;
        }
      } else if (tabs == 1) {
        entry.pa.push_back(withoutBlanks(piece, at));
        piece = at + 1;
      }
    }
    if (tabs != 1) {
      out.pop_back();
      wrongFormat(std::string_view(line, static_cast<size_t>(at - line)), tabs + 1, fileName, kWpaFieldCountLine);
    }
    // A blank field is no pronunciation, not one empty pronunciation.
    std::string_view last = withoutBlanks(piece, at);
    if (!last.empty() || !entry.pa.empty()) entry.pa.push_back(last);
    if (at < end) ++at;
  }
  return rising;
}
