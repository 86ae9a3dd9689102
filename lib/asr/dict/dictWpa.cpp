// The readers of the word-to-phonetic-alphabet list: text wpa files (English and Chinese), the
// wpa string form and wpab files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "byteOrder.h"
#include "dict.h"
#include "dictReading.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "lineScanner.h"
#include "stringUtil.h"

namespace {

bool isEnglish(const char* language) { return strcmp(language, "english") == 0; }

// The pieces of text between separators, each kept as it stands.
void appendFields(std::string_view text, char separator, packedStrings& out) {
  forEachField(text, separator, [&](std::string_view field) { out.push_back(field); });
}

// A whole decimal number of at most nine digits, else -1.
int decimalValue(std::string_view text) {
  if (text.empty() || text.size() > 9) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Field k of a TAB-separated line (the caller knows there are more than k).
std::string_view tabField(std::string_view line, int k) {
  size_t begin = 0;
  for (int i = 0; i < k; ++i) begin = line.find('\t', begin) + 1;
  size_t end = line.find('\t', begin);
  return line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

// Blanks around the word and around each pronunciation are not part of them: an editor's stray
// blank would otherwise make a word no text uses, or a model name no set holds.
void appendEnglishEntry(std::string_view word, std::string_view pronunciations, std::vector<wpaEntry>& out) {
  wpaEntry& entry = out.emplace_back();
  entry.word.assign(withoutBlanksAround(word));
  // A blank field is no pronunciation, not one empty pronunciation.
  pronunciations = withoutBlanksAround(pronunciations);
  forEachField(pronunciations, '#', [&](std::string_view pa) { entry.pa.push_back(withoutBlanksAround(pa)); });
}

// Each pronunciation once, in the order of the lines.
void takeAllPronunciations(wpaEntry& first, std::span<wpaEntry> later) {
  packedStrings all;
  std::unordered_set<std::string_view> seen;  // views into the entries, which stay until the end
  auto take = [&](const packedStrings& pronunciations) {
    for (std::string_view pa : pronunciations) {
      if (seen.insert(pa).second) all.push_back(pa);
    }
  };
  take(first.pa);
  for (wpaEntry& entry : later) take(entry.pa);
  first.pa = std::move(all);
}

}  // namespace

void dictClass::wpaRead(const char* path, const char* language) {
  const char* extension = fileExtension(path);
  if (!fileExists(path)) {
    printf("Read WPA from the given string (line %d in %s)...\n", __LINE__, DICT_SOURCE);
    wpaStringRead(path, language, m_wpa);
  } else if (strcmp(extension, "wpab") == 0 || strcmp(extension, "WPAB") == 0) {
    wpabRead(path);
  } else if (strcmp(extension, "wpa") == 0 || strcmp(extension, "WPA") == 0) {
    if (wpaTextRead(path, language, m_wpa)) return;  // the passes below would change nothing
  } else {
    fatalErrorf("Error in reading \"%s\": The only allowed extension are \"wpa\" and \"wpab\" (line %d of %s) \n",
                path, __LINE__, DICT_SOURCE);
  }
  sortIfUnsorted(m_wpa, 0, path);
  // An HTK dictionary gives each alternative pronunciation of a word a line of its own.
  if (isEnglish(language)) {
    keepEachWordOnce(m_wpa, 0, path, "the pronunciations of all of them count", takeAllPronunciations);
  } else {
    keepFirstOfEachWord(m_wpa, 0, path);
  }
}

void dictClass::wpaAddendaRead(const char* path, const char* language) {
  wpaTextRead(path, language, m_wpaAddenda);
}

bool dictClass::wpaTextRead(const char* path, const char* language, std::vector<wpaEntry>& out) {
  out.clear();
  if (*path == '\0') return true;
  if (isEnglish(language) || strcmp(language, "chinese") == 0) {
    return wpaTextParse(fileReadAll(path, "r"), path, language, out);
  }
  fclose(fopenOrFail(path, "r"));
  return true;
}

// The source line that a Chinese row number out of the pinyin table has always been reported at.
constexpr int kPinyinRowLine = 126;

bool dictClass::wpaTextParse(std::string_view bytes, const char* fileName, const char* language,
                             std::vector<wpaEntry>& out) const {
  if (isEnglish(language)) {
    return appendEnglishWpaLines(bytes, fileName, out);
  }
  if (strcmp(language, "chinese") != 0) return true;
  // One entry per line at most, so the entries are never moved by growth.
  out.reserve(out.size() + static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  forEachLine(bytes, [&](std::string_view line) {
    if (line.empty() || line[0] == '%') return;
    size_t fieldNum = fieldCount(line, '\t');
    if (fieldNum != 5) wrongFormat(line, fieldNum, fileName, kWpaFieldCountLine);
    std::string_view rows = tabField(line, 1);
    // Row numbers are 1-based; each row must reach column 3, the Hanyu pinyin syllable.
    forEachField(rows, ',', [&](std::string_view row) {
      int r = decimalValue(row);
      if (r < 1 || static_cast<size_t>(r) > m_pinyinTable.size() || m_pinyinTable[r - 1].size() < 4) {
        wrongFormat(line, fieldNum, fileName, kPinyinRowLine);
      }
    });
    wpaEntry& entry = out.emplace_back();
    entry.word.assign(withoutBlanksAround(tabField(line, 0)));
    forEachField(rows, ',', [&](std::string_view row) { entry.pa.push_back(m_pinyinTable[decimalValue(row) - 1][3]); });
    appendFields(tabField(line, 3), ',', entry.tone);
  });
  return false;
}

void dictClass::wpaStringRead(const char* text, const char* language, std::vector<wpaEntry>& out) {
  if (!isEnglish(language) && *text != '\0') {
    fatalErrorf("Unsupported language %s (line %d in %s)", language, __LINE__, DICT_SOURCE);
  }
  forEachField(text, '@', [&](std::string_view written) {
    std::string_view item = withoutBlanksAround(written);
    if (item.empty() || item[0] == '%') return;
    // The first blank parts the word from its pronunciations, which hold none but around them.
    size_t blank = item.find(' ');
    bool refused = blank == std::string_view::npos;
    if (!refused) {
      forEachField(item.substr(blank + 1), '#', [&](std::string_view pa) {
        refused = refused || withoutBlanksAround(pa).find(' ') != std::string_view::npos;
      });
    }
    if (refused) wrongFormat(written, fieldCount(written, ' '), std::string(written).c_str(), __LINE__);
    appendEnglishEntry(item.substr(0, blank), item.substr(blank + 1), out);
  });
}

void dictClass::wpabRead(const char* path) { wpabParse(fileReadAll(path, "rb"), path); }

namespace {

// Field-by-field decoding of a wpab image with every count and length checked against the
// bytes that are left.
class wpabDecoder {
 public:
  wpabDecoder(std::string_view bytes, const char* fileName) : m_bytes(bytes), m_fileName(fileName) {}

  size_t left() const { return m_bytes.size() - m_pos; }

  int32_t entryCount() {
    if (left() < 4) {
      fatalErrorf("Error in reading \"%s\": the file is too short for the entry count (line %d in %s)", m_fileName,
                  __LINE__, DICT_SOURCE);
    }
    int32_t value = int32(0);
    if (value < 0) {
      fatalErrorf("Error in reading \"%s\": negative entry count %d (line %d in %s)", m_fileName, value, __LINE__,
                  DICT_SOURCE);
    }
    return value;
  }

  int32_t pronunciationCount(int entry) {
    int32_t value = int32(entry);
    if (value < 0) {
      fatalErrorf("Error in reading \"%s\": negative pronunciation count %d at entry %d (line %d in %s)", m_fileName,
                  value, entry, __LINE__, DICT_SOURCE);
    }
    return value;
  }

  std::string_view text(int entry) {
    int32_t length = int32(entry);
    if (length < 0) {
      fatalErrorf("Error in reading \"%s\": negative length %d at entry %d (line %d in %s)", m_fileName, length,
                  entry, __LINE__, DICT_SOURCE);
    }
    if (static_cast<size_t>(length) > left()) {
      fatalErrorf("Error in reading \"%s\": length %d at entry %d exceeds the %zu bytes left (line %d in %s)",
                  m_fileName, length, entry, left(), __LINE__, DICT_SOURCE);
    }
    std::string_view value = m_bytes.substr(m_pos, static_cast<size_t>(length));
    m_pos += value.size();
    return value;
  }

 private:
  int32_t int32(int entry) {
    if (left() < 4) {
      fatalErrorf("Error in reading \"%s\": the file ends inside entry %d (line %d in %s)", m_fileName, entry,
                  __LINE__, DICT_SOURCE);
    }
    int32_t value = readLeInt32(reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos));
    m_pos += 4;
    return value;
  }

  std::string_view m_bytes;
  const char* m_fileName;
  size_t m_pos = 0;
};

// The smallest entry is an empty word and no pronunciations: two int32. The pronunciations
// need no such bound: they are appended as they are read.
constexpr size_t kMinEntryBytes = 8;

}  // namespace

void dictClass::wpabParse(std::string_view bytes, const char* fileName) {
  wpabDecoder in(bytes, fileName);
  int entryNum = in.entryCount();
  m_wpa.clear();
  m_wpa.reserve(std::min(static_cast<size_t>(entryNum), in.left() / kMinEntryBytes));
  for (int i = 0; i < entryNum; ++i) {
    wpaEntry& entry = m_wpa.emplace_back();
    entry.word.assign(in.text(i));
    int paNum = in.pronunciationCount(i);
    for (int k = 0; k < paNum; ++k) entry.pa.push_back(in.text(i));
  }
}
