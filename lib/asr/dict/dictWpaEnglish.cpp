// The English text wpa reader walks each line once, its bytes seen once: a word list of a
// hundred thousand lines is read at every run.
#include <algorithm>

#include "dict.h"
#include "dictReading.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks around the word and around each pronunciation are not part of them: an editor's stray
// blank would otherwise make a word no text uses, or a model name no set holds.
std::string_view withoutBlanks(const char* begin, const char* end) {
  while (begin < end && isBlank(*begin)) ++begin;
  while (end > begin && isBlank(end[-1])) --end;
  return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace

void appendEnglishWpaLines(std::string_view bytes, const char* fileName, std::vector<wpaEntry>& out) {
  // One entry per line at most, so the entries are never moved by growth.
  out.reserve(out.size() + static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    const char* line = at;
    if (*at == '%' || *at == '\n') {
      at = std::find(at, end, '\n');
      if (at < end) ++at;
      continue;
    }
    wpaEntry& entry = out.emplace_back();
    size_t tabs = 0;
    const char* piece = at;  // the word, then each pronunciation
    for (; at < end && *at != '\n'; ++at) {
      if (*at == '\t') {
        if (++tabs == 1) {
          entry.word.assign(withoutBlanks(piece, at));
          piece = at + 1;
        }
      } else if (*at == '#' && tabs == 1) {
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
}
