#pragma once
#include <string>
#include <vector>

#include "dict.h"
#include "netDraft.h"

struct recogParam;
struct viterbiCandidate;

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

// The index of an entry whose word equals word (unsigned byte order), or -1.
int wpaVecBinSearch(const std::string& word, const std::vector<wpaEntry>& entries);

// Sorts list and removes repeats; firstIndex[k] is where list[k] first stood before.
void strVecUniqueFirstIndex(std::vector<std::string>& list, std::vector<int>& firstIndex);

// The text side of one run: recognisable texts, their normalised forms and what later steps
// derive from them. Texts are byte strings (Big5 for Chinese).
class textClass {
 public:
  // txtFile names a text file (one text per non-empty line) when such a file exists;
  // otherwise it is the texts themselves separated by '#', empty fields included.
  void txtRead(const std::string& txtFile);
  // Lower-cases English only, then applies every rule in file order, byte by byte. A rule that
  // would make the text longer than 1 MiB is fatal.
  void textNormalize(std::string& text, const std::string& language) const;
  // Normalises the part of each text before its first TAB, keeping count and order.
  void txtVsNormalize(const std::string& language);
  // Appends the words of text: Big5 byte pairs in Chinese, one "X" per byte in Japanese,
  // blank-separated fields in English, nothing in other languages.
  static void text2words(const std::string& text, const std::string& language,
                         std::vector<std::string>& words);

  // Syllable and phonetic paths. A text that gives no path (a missing character, no items)
  // is warned about and left out; the listing of all texts together is bounded by
  // MAX_SYL_PATH_NUM and MAX_SYL_PATH_BYTES.
  void text2sylVs4chinese(const std::vector<wpaEntry>& entries);
  void text2sylVs4english(const std::vector<wpaEntry>& entries);
  // The paths of one text; both are empty when a character has no syllable.
  void text2sylPaths4chinese(const std::string& text, const std::vector<wpaEntry>& entries,
                             std::vector<std::string>& sylPaths, std::vector<std::string>& tonePaths);
  void text2paPaths4english(const std::string& text, const std::vector<wpaEntry>& entries,
                            std::vector<std::string>& paths);
  // The syllables of a two-byte character without repeats, each with the tone of its first
  // listing (empty when the entry has none); both empty for a character without an entry.
  void char2sylVs(const std::string& character, const std::vector<wpaEntry>& entries,
                  std::vector<std::string>& syllables, std::vector<std::string>& tones);
  // Puts the pronunciations of the words of text in front of pronunciations: the last word's
  // first. Missing words are listed in "missingWord.txt" and end the run.
  static void text2pa(const std::string& text, const std::vector<wpaEntry>& entries,
                      std::vector<std::string>& pronunciations);

  // Rewriting of m_sylVs lines in place.
  static void sylNormalize4japanese(std::string& line);
  void sylVsNormalize4japanese(const recogParam& param);
  void insertBetweenSyl(const std::string& separator);

  // Net generation into m_netVs.
  void sylVs2treeNet(const recogParam& param, int addFillerLoops, int addSoftSil, int addSilNodes);
  void text2sausageNet(const std::vector<wpaEntry>& entries, const recogParam& param);
  // Fatal, naming the texts, when no text of a language with sausage nets keeps a word after
  // normalisation: their net would have no word and the search no single start.
  void sausageTextsCheck(const std::string& language) const;
  static void addLink4stopAnywhere(netDraft& net);
  static void addLink4startAnywhere(netDraft& net);
  static void addLink4forwardJump(netDraft& net);
  static void addLink4skippableTrailingSil(netDraft& net);
  static void addLink4skippableLeadingSil(netDraft& net);
  void netVsCreate(const std::vector<netDraftNode>& nodes, const std::vector<netDraftLink>& links);

  // From the best path of the search back to the texts: returns the recognised path and
  // fills the sorted text indexes and the matching m_sylVs positions.
  std::string pinyin2text(int bestIndex, const viterbiCandidate* const* candidates, const dictClass& dictionary,
                          std::vector<int>& textIndices, std::vector<int>& sylIndices, const recogParam& param);
  // A sausage net of several texts is matched column by column: only comparisonMode 1 and 2
  // apply, others are fatal.
  static void sausageComparisonModeCheck(const recogParam& param, size_t textNum);
  // mode 0: equal paths; 1: paths that begin with pattern; 2: paths that contain it.
  void searchSylVs(const std::string& pattern, int mode, std::vector<int>& textIndices,
                   std::vector<int>& sylIndices);
  static std::string pinyinSylConvert(const std::string& syllable, int fromColumn, int toColumn,
                                      const std::vector<std::vector<std::string>>& table);
  static std::string pinyinPathConvert(const std::string& path, int fromColumn, int toColumn,
                                       const std::vector<std::vector<std::string>>& table);

  std::vector<std::string> m_txtVs;
  std::vector<textNormRule> m_textNormSp;
  std::vector<std::string> m_txtVsNormalized;
  // Syllable or phonetic paths, each a path, a TAB and the index of its text in m_txtVs.
  std::vector<std::string> m_sylVs;
  // Tone paths parallel to m_sylVs (Chinese only).
  std::vector<std::string> m_toneVs;
  // The lines of a generated net.
  std::vector<std::string> m_netVs;
  // Keyword mode: the first node and the node count of the first matching text in the
  // recognised path; pinyin2text sets both, -1 when there is none.
  int m_matchStart = 0;
  int m_matchLen = 0;

 private:
  // The five link options in table order, each when its key is not 0, after its message.
  static void addLinkOptions(netDraft& net, const recogParam& param);
};
