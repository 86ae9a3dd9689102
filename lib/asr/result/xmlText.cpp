/*
 * Escapes arbitrary bytes for use as XML element content. xmlEscapeAppend copies each run of plain
 * ASCII whole. asciiReplacement turns markup characters and control bytes into references. A high
 * byte is then checked as the start of a well-formed UTF-8 sequence (utf8Sequence) or of a BIG5
 * pair (big5Table), depending on the encoding. The BIG5 table is built once, on first use, by
 * asking iconv about every lead and trail pair. big5CharCount counts characters by a separate
 * lead-byte rule that does not consult the table.
 */
#include "xmlText.h"

#include <iconv.h>

#include <bitset>

namespace {

// Written as a character reference, the replacement is pure ASCII and so stands unchanged in
// either encoding.
constexpr std::string_view kReplacement = "&#xFFFD;";

// These ranges only narrow the search; a pair inside them still needs its bit in the converter
// table.
bool isBig5Lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool isBig5Trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE); }

// Every lead and trail pair that iconv(3) converts from BIG5, found once: the parser of the
// document decodes with the same converter.
class big5Pairs {
 public:
  // If iconv_open fails, the bitset stays all clear, so every byte of 0x80 or above in big5 text
  // becomes the replacement.
  big5Pairs() {
    iconv_t cd = iconv_open("UTF-8", "BIG5");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (!isBig5Trail(static_cast<unsigned char>(trail))) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char out[16];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = 2, outLeft = sizeof out;
        // Resets the converter's shift state, so that each pair is judged on its own and not after
        // the previous one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A pair counts only if the call succeeds and consumes both bytes; a conversion that stops
        // after one byte leaves inLeft at 1, and the bit stays clear.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0) {
          m_valid.set(index(lead, trail));
        }
      }
    }
    iconv_close(cd);
  }
  bool valid(unsigned char lead, unsigned char trail) const { return m_valid.test(index(lead, trail)); }

 private:
  // Lead times 256 plus trail: for example, lead 0xA4 and trail 0x40 give 164*256+64 = 42048,
  // which always lies below the bitset's 65536.
  static size_t index(int lead, int trail) { return static_cast<size_t>(lead) * 256 + static_cast<size_t>(trail); }
  std::bitset<65536> m_valid;
};

const big5Pairs& big5Table() {
  // A function-local static, so the table is built on the first BIG5 lookup and only once.
  static const big5Pairs table;
  return table;
}

bool isContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// Bytes of the well-formed UTF-8 sequence at text[i] that XML allows; 0 for a maximal ill-formed
// subpart, whose length goes to badLength.
size_t utf8Sequence(std::string_view text, size_t i, size_t& badLength) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  // 0x80..0xC1 and 0xF5..0xFF never start a sequence and go to the else branch, one byte at a
  // time; 0xC0 and 0xC1 could only start overlong forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    // 0xE0 needs a second byte of at least 0xA0, and 0xF0 at least 0x90, to rule out overlong
    // forms; 0xF4 caps the second byte at 0x8F to stay at or below U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    badLength = 1;
    return 0;
  }
  size_t k = 1;
  // k ends at the first byte that does not fit, or at the end of the text. For E2 82 41, k is 2:
  // the two bytes become one reference and 0x41 is read next.
  for (; k < need && i + k < text.size(); ++k) {
    const unsigned char b = byte(i + k);
    const bool fits = k == 1 ? (b >= lo && b <= hi) : isContinuation(b);
    if (!fits) break;
  }
  if (k < need) {
    badLength = k;
    return 0;
  }
  // U+FFFE and U+FFFF are no XML characters.
  if (b0 == 0xEF && byte(i + 1) == 0xBF && (byte(i + 2) == 0xBE || byte(i + 2) == 0xBF)) {
    badLength = 3;
    return 0;
  }
  return need;
}

// The reference or entity that stands for an ASCII byte, or null when the byte stands for itself.
const char* asciiReplacement(unsigned char b) {
  switch (b) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\n':
      return "&#xA;";
    case '\r':
      return "&#xD;";
    case '\t':
      return nullptr;
    default:
      // Any other byte below 0x20 is replaced; 0x7F and the printable bytes stand for themselves.
      return b < 0x20 ? "&#xFFFD;" : nullptr;
  }
}

}  // namespace

void xmlEscapeAppend(std::string_view text, xmlEncoding encoding, std::string& out) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    // Plain ASCII runs go over whole.
    size_t run = i;
    // The run stops at the first byte of 0x80 or above, or at an ASCII byte that has a
    // replacement.
    while (run < n) {
      const auto b = static_cast<unsigned char>(text[run]);
      if (b >= 0x80 || asciiReplacement(b) != nullptr) break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    if (i >= n) break;
    const auto b = static_cast<unsigned char>(text[i]);
    // The run stopped on this byte, so an ASCII byte here always has a non-null replacement.
    if (b < 0x80) {
      out += asciiReplacement(b);
      ++i;
    } else if (encoding == xmlEncoding::utf8) {
      size_t bad = 0;
      const size_t length = utf8Sequence(text, i, bad);
      if (length > 0) {
        out.append(text.data() + i, length);
        i += length;
      } else {
        out += kReplacement;
        i += bad;
      }
    } else if (i + 1 < n && isBig5Lead(b) && isBig5Trail(static_cast<unsigned char>(text[i + 1])) &&
               big5Table().valid(b, static_cast<unsigned char>(text[i + 1]))) {
      out.append(text.data() + i, 2);
      i += 2;
    } else {
      out += kReplacement;
      ++i;
    }
  }
}

// Each ASCII byte counts as one; a high byte takes the next byte with it, even an ASCII one. "a",
// A4, 40, "b" counts 3, and a high byte at the very end counts alone.
int big5CharCount(std::string_view text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i, ++count) {
    if (static_cast<unsigned char>(text[i]) >= 128 && i + 1 < text.size()) ++i;
  }
  return count;
}
