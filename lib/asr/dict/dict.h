#pragma once
// The pronunciation side of a run: the pronunciation dictionary that net nodes point into, the
// word-to-phonetic-alphabet list with its English addenda, and the pinyin table.
//
// Byte order: every ordering and search here compares the bytes of the words as unsigned
// values, a prefix before the longer word ("Ab" < "a" < "ab" < Big5). Dictionaries read from
// pam, wpa and wpab files are used in file order when it is this order; a file that is not
// prints one warning and is sorted, equal words keeping their file order. A word given more than
// once is kept once, with a warning: English wpa entries take the pronunciations of all of its
// lines, other dictionaries its first line.
#include <string>
#include <string_view>
#include <vector>

#include "macro.h"
#include "packedStrings.h"

// One pronunciation: a syllable (Chinese), a phonetic-alphabet string such as "k_ae_t"
// (English), or "sil" and "sp".
struct pronDictEntry {
  std::string word;
  std::vector<int> modelIndex;  // per phone in order: index into macroClass::m_model, -1 for none
};

// One word and its alternative pronunciations.
struct wpaEntry {
  std::string word;
  packedStrings pa;    // phonetic-alphabet strings (English: phones joined by '_')
  packedStrings tone;  // Chinese text files only: one tone string per pa; else empty
};

class dictClass {
 public:
  // pam file: "word<white space>model model ..." per line; '%' lines are comments.
  void pamRead(const char* path, const macroClass& macro);
  // Appends the entries of a pam file to m_pronDict; fatal for a set of at most one model.
  void pronDictRead(const char* path, const macroClass& macro);
  // The same reader over the bytes of a pam file (after the text-mode read); fileName names
  // the file in messages.
  void pronDictParse(std::string_view bytes, const char* fileName, const macroClass& macro);
  // Replaces m_pinyinTable by the TAB-separated rows of a file.
  void pinyinTableRead(const char* path);

  // A path that names no file is the wpa string form; otherwise the extension picks wpab or
  // text wpa (exactly wpab/WPAB or wpa/WPA).
  void wpaRead(const char* path, const char* language);
  void wpaAddendaRead(const char* path, const char* language);
  // Empties out, then reads a text wpa file ("english": word TAB pa#pa...; "chinese": five
  // fields, pronunciations taken from m_pinyinTable; other languages: nothing). True when the
  // words are known to rise in byte order, each once (English only), so that they need no sort.
  bool wpaTextRead(const char* path, const char* language, std::vector<wpaEntry>& out);
  // Appends the entries of the bytes of a text wpa file; true as wpaTextRead.
  bool wpaTextParse(std::string_view bytes, const char* fileName, const char* language,
                    std::vector<wpaEntry>& out) const;
  // Appends the '@'-separated items "word pa#pa..." of text (English only).
  void wpaStringRead(const char* text, const char* language, std::vector<wpaEntry>& out);
  // Replaces m_wpa by the entries of a wpab file.
  void wpabRead(const char* path);
  void wpabParse(std::string_view bytes, const char* fileName);

  // Addenda words replace the pronunciations of equal words (with the Old/New lines) or are
  // appended; empties m_wpaAddenda. m_wpa needs wpaSort afterwards.
  void wpaMerge();
  // Stable: equal words keep their order.
  void wpaSort();

  // Binary searches over the sorted vectors: the index of an entry with exactly this word, -1
  // for none.
  int pronDictSearch(const std::string& word) const;
  int wpaSearch(const std::string& word) const;

  // The dictionary as a pam file; "???" for a phone without a model.
  void pronDictPrint(const char* path, const macroClass& macro) const;

  std::vector<pronDictEntry> m_pronDict;  // ascending byte order, unique words
  std::vector<wpaEntry> m_wpa;            // ascending byte order, unique words
  std::vector<wpaEntry> m_wpaAddenda;     // English addenda; empty after the merge
  std::vector<std::string> m_qiYin;       // phone names without pitch, for the phone ranking
  // One row per non-empty line, split at TAB; column 3 is the Hanyu pinyin syllable that
  // Chinese wpa lines refer to by 1-based row number.
  std::vector<std::vector<std::string>> m_pinyinTable;
};
