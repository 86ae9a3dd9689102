#pragma once
#include <string>
#include <vector>

// One line of a normalisation rule file. Only the first byte of mode counts: '$' strips
// trailing bytes equal to pattern[0], '^' leading ones, 'g' replaces every pattern by
// replacement; anything else changes nothing.
struct textNormRule {
  std::string pattern;
  std::string replacement;
  std::string mode;
};

// Clears rules, then reads one rule per line of path with its fields cut at separator.
// Lines starting with '%' are comments. An empty path means no rules.
void textNormSpRead(const std::string& path, char separator, std::vector<textNormRule>& rules);

// The text side of one run: recognisable texts, their normalised forms and what later steps
// derive from them. Texts are byte strings (Big5 for Chinese).
class textClass {
 public:
  // txtFile names a text file (one text per non-empty line) when such a file exists;
  // otherwise it is the texts themselves separated by '#', empty fields included.
  void txtRead(const std::string& txtFile);
  // Lower-cases English only, then applies every rule in file order, byte by byte.
  void textNormalize(std::string& text, const std::string& language) const;
  // Normalises the part of each text before its first TAB, keeping count and order.
  void txtVsNormalize(const std::string& language);
  // Appends the words of text: Big5 byte pairs in Chinese, one "X" per byte in Japanese,
  // blank-separated fields in English, nothing in other languages.
  static void text2words(const std::string& text, const std::string& language,
                         std::vector<std::string>& words);

  std::vector<std::string> m_txtVs;
  std::vector<textNormRule> m_textNormSp;
  std::vector<std::string> m_txtVsNormalized;
  // Syllable or phonetic paths, each a path, a TAB and the index of its text in m_txtVs.
  std::vector<std::string> m_sylVs;
  // Tone paths parallel to m_sylVs (Chinese only).
  std::vector<std::string> m_toneVs;
  // The lines of a generated net.
  std::vector<std::string> m_netVs;
  // Where a matched text sits in the recognised path.
  int m_matchStart = 0;
  int m_matchLen = 0;
};
