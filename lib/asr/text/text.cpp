/*
 * Reads the recognisable texts and normalisation rules, normalises texts and splits a text into
 * words by language. textNormalize applies the rules held in m_textNormSp, so the caller fills it
 * (for instance with textNormSpRead) before normalising. A 'g' rule that would grow a text past 1
 * MiB is fatal.
 */
#include "text.h"

#include <cstdint>

#include "fatalError.h"
#include "fileUtil.h"
#include "stringUtil.h"

namespace {

const char* const kSource = "lib\\text";

// A 'g' rule whose replacement holds its pattern doubles the text with each copy of the rule.
constexpr size_t kMaxNormalizedBytes = size_t{1} << 20;

// Only rules whose replacement is longer can grow the text. The new size is size + count ×
// (replacement − pattern) in 64 bits; a 10-byte text with two "a" replaced by "aaa" becomes 14.
void checkNormalizedLength(const textNormRule& rule, const std::string& text) {
  if (rule.replacement.size() <= rule.pattern.size()) return;
  const size_t count = strCountOccurrences(text, rule.pattern);
  if (count == 0) return;
  const uint64_t grown = text.size() + uint64_t{count} * (rule.replacement.size() - rule.pattern.size());
  if (grown > kMaxNormalizedBytes) {
    fatalErrorf("Error: The normalization rule \"%.40s#%.40s#%.40s\" would make a text of %llu bytes, beyond the "
                "limit of %zu bytes (1 MiB). (line %d of file %s)",
                rule.pattern.c_str(), rule.replacement.c_str(), rule.mode.c_str(),
                static_cast<unsigned long long>(grown), kMaxNormalizedBytes, __LINE__, kSource);
  }
}

// An empty pattern leaves the text alone in every mode: a 'g' rule would otherwise never end.
void applyRule(const textNormRule& rule, std::string& text) {
  if (rule.pattern.empty()) return;
  // '$' and '^' use only the pattern's first byte; the rest of the pattern is ignored in those
  // modes.
  const char strip = rule.pattern[0];
  // An empty mode reads the string's terminating null and falls to the default, changing nothing.
  switch (rule.mode[0]) {
    case '$': {
      size_t end = text.size();
      while (end > 0 && text[end - 1] == strip) --end;
      text.erase(end);
      break;
    }
    case '^': {
      size_t begin = 0;
      while (begin < text.size() && text[begin] == strip) ++begin;
      text.erase(0, begin);
      break;
    }
    case 'g':
      // Checked before each replacement, so a growing rule is caught against the text as the
      // earlier rules left it.
      checkNormalizedLength(rule, text);
      strReplaceAll(text, rule.pattern, rule.replacement);
      break;
    default:
      break;
  }
}

}  // namespace

void textNormSpRead(const std::string& path, char separator, std::vector<textNormRule>& rules) {
  rules.clear();
  if (path.empty()) return;
  std::vector<std::string> lines;
  strVecRead(path.c_str(), lines, '%');
  std::vector<std::string> fields;
  for (const std::string& line : lines) {
    strSplit(line, separator, fields, 0);
    // Fewer than three fields is fatal; any extra fields are ignored.
    if (fields.size() < 3) {
      fatalErrorf("Error: Parsing error in \"%s\". (line %d of file %s)", path.c_str(), __LINE__, kSource);
    }
    rules.push_back({fields[0], fields[1], fields[2]});
  }
}

void textClass::txtRead(const std::string& txtFile) {
  // An existing file wins even when the argument also holds '#'.
  if (fileExists(txtFile.c_str())) {
    strVecRead(txtFile.c_str(), m_txtVs, 0);
  } else if (txtFile.empty()) {
    fatalErrorf("Error: The given recognizable texts (represented as a string delimited by #) has a "
                "length of zero. (line %d of %s)",
                __LINE__, kSource);
  } else {
    strSplit(txtFile, '#', m_txtVs, 0);
  }
  // Also catches a file with no text lines.
  if (m_txtVs.empty()) {
    fatalErrorf("Error: m_txtVs.size()=0 when reading \"%s\". (line %d of %s)", txtFile.c_str(), __LINE__,
                kSource);
  }
}

void textClass::textNormalize(std::string& text, const std::string& language) const {
  // Big5 trail bytes include 'A'-'Z', so only English may be lower-cased.
  if (language == "english") strToLower(text);
  for (const textNormRule& rule : m_textNormSp) applyRule(rule, text);
}

void textClass::txtVsNormalize(const std::string& language) {
  std::vector<std::string> normalized;
  normalized.reserve(m_txtVs.size());
  for (const std::string& entry : m_txtVs) {
    // Only the part before the first TAB is kept and normalised, so index i still matches
    // m_txtVs[i].
    std::string text = entry.substr(0, entry.find('\t'));
    textNormalize(text, language);
    normalized.push_back(std::move(text));
  }
  // Built aside and swapped in, so the result replaces the old contents whole.
  m_txtVsNormalized.swap(normalized);
}

void textClass::text2words(const std::string& text, const std::string& language,
                           std::vector<std::string>& words) {
  // Words are appended, never cleared, so callers can gather the words of several texts into one
  // vector.
  if (language == "chinese") {
    // An odd last byte is no character and is dropped.
    for (size_t i = 0; i + 1 < text.size(); i += 2) words.emplace_back(text, i, 2);
  } else if (language == "japanese") {
    // Only the number of words matters.
    words.insert(words.end(), text.size(), "X");
  } else if (language == "english") {
    strSplit(text, ' ', words, 1);
  }
}
