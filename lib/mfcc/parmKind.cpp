/*
 * Converts between feature-kind texts and their bit values. parmKindOf strips two-character "_X"
 * suffixes from the end and ORs in each letter's bit, then finds the rest as a base name by its
 * index in BASE_NAMES. The any-case reader upper-cases first, and str2parmKind falls back to ANON.
 * parmKind2str rebuilds a text from the same table and the qualifier letter string.
 */
#include "parmKind.h"

#include <cctype>
#include <iterator>

namespace {

// Each index equals its base kind value: MFCC sits at 6 (KIND_MFCC) and ANON at 11 (KIND_ANON).
const char* const BASE_NAMES[] = {"WAVEFORM", "LPC",  "LPREFC",  "LPCEPSTRA", "LPDELCEP", "IREFC",
                                  "MFCC",     "FBANK", "MELSPEC", "USER",      "DISCRETE", "ANON"};
constexpr parmKind KIND_LPCEPSTRA = 3;
constexpr parmKind KIND_LPDELCEP = 4;
constexpr parmKind BASE_MASK = 0x3f;
const char QUALIFIER_LETTERS[] = "ENDACZK0V";  // from bit 0x40 upwards

parmKind qualifierBit(char letter) {
  switch (letter) {
    case '0': return KIND_0;
    case 'A': return KIND_A;
    case 'C': return KIND_C;
    case 'D': return KIND_D;
    case 'E': return KIND_E;
    case 'K': return KIND_K;
    case 'N': return KIND_N;
    case 'V': return KIND_V;
    case 'Z': return KIND_Z;
    default: return 0;
  }
}

}  // namespace

std::optional<parmKind> parmKindOf(const std::string& text) {
  // Kind names come from a 256-byte field.
  std::string rest = text.substr(0, 255);
  parmKind qualifiers = 0;
  // size > 2 keeps at least one base character, so "_E" alone is not stripped and then matches no
  // base name. "MFCC_E_D" loses D, then E, and leaves "MFCC"; an unknown letter adds bit 0 and so
  // is dropped.
  while (rest.size() > 2 && rest[rest.size() - 2] == '_') {
    qualifiers |= qualifierBit(rest.back());
    rest.resize(rest.size() - 2);
  }
  for (parmKind base = 0; base <= KIND_ANON; ++base) {
    if (rest != BASE_NAMES[base]) continue;
    // LPDELCEP is read as LPCEPSTRA with deltas: "LPDELCEP_E" gives 3 | 0x100 | 0x40.
    if (base == KIND_LPDELCEP) return static_cast<parmKind>(KIND_LPCEPSTRA | KIND_D | qualifiers);
    return static_cast<parmKind>(base | qualifiers);
  }
  return std::nullopt;
}

std::optional<parmKind> parmKindOfAnyCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return parmKindOf(upper);
}

parmKind str2parmKind(const std::string& text) { return parmKindOf(text).value_or(KIND_ANON); }

std::string parmKind2str(parmKind kind) {
  const parmKind base = kind & BASE_MASK;
  // A base value past the table (12 to 63) prints as ANON.
  std::string text = base < std::size(BASE_NAMES) ? BASE_NAMES[base] : BASE_NAMES[KIND_ANON];
  for (int i = 0; QUALIFIER_LETTERS[i] != '\0'; ++i) {
    if ((kind & (KIND_E << i)) == 0) continue;
    text += '_';
    text += QUALIFIER_LETTERS[i];
  }
  return text;
}
