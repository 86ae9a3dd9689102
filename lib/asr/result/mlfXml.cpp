// The XML result: fixed element layout, texts escaped, numbers in printf's C-locale forms.
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "fatalError.h"
#include "fileUtil.h"
#include "mlf.h"
#include "xmlText.h"

namespace {

const char* const kSource = "lib\\mlf";

// Indexed by discount type; checkWritable keeps the occurrence count within these
// DISCOUNT_TYPE_NUM entries.
const char* const kDiscountTypeText[DISCOUNT_TYPE_NUM] = {
    "Incomplete Viterbi search path",
    "No. of over-short syllables",
    "No. of overlong syllables",
    "No. of sp longer than 0.25 sec",
    "Difference between identified and actual no. of syllables",
    "Ratio between the longest and shortest syllables greater than 4",
    "Volume of sil too large",
};

// Formats into a 512-byte buffer and appends at most 511 characters; a formatting error or an
// empty result appends nothing. The format attribute lets arguments be checked against the format.
__attribute__((format(printf, 2, 3))) void appendf(std::string& out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

// Appends to a string it holds by reference, which must outlive it, and escapes texts for the
// chosen encoding.
class xmlWriter {
 public:
  xmlWriter(std::string& out, xmlEncoding encoding) : m_out(out), m_encoding(encoding) {}

  void text(std::string_view s) { xmlEscapeAppend(s, m_encoding, m_out); }
  // The comment on the first of its kind, else a plain line end.
  void end(bool withComment, const char* comment) { m_out += withComment ? comment : "\n"; }
  void values(const std::vector<float>& v) {
    // Writes space-separated %g values, and nothing for an empty vector.
    for (size_t i = 0; i < v.size(); ++i) appendf(m_out, i == 0 ? "%g" : " %g", static_cast<double>(v[i]));
  }
  void valuesElement(const char* indent, const char* tag, int idx, const std::vector<float>& v) {
    // The size is "1 N", where N is the number of values.
    appendf(m_out, "%s<%s idx=\"%d\" type=\"double\" size=\"1 %d\">", indent, tag, idx, static_cast<int>(v.size()));
    values(v);
    appendf(m_out, "</%s>", tag);
  }
  void charElement(const char* indent, const char* tag, int idx, int size, std::string_view s) {
    // The size attribute is whatever the caller counted, not the escaped length.
    appendf(m_out, "%s<%s idx=\"%d\" type=\"char\" size=\"1 %d\">", indent, tag, idx, size);
    text(s);
    appendf(m_out, "</%s>", tag);
  }
  void scoresElement(const char* indent, int idx, const float (&scores)[4]) {
    appendf(m_out, "%s<timberScores idx=\"%d\" type=\"double\" size=\"1 4\">%g %g %g %g</timberScores>", indent, idx,
            static_cast<double>(scores[0]), static_cast<double>(scores[1]), static_cast<double>(scores[2]),
            static_cast<double>(scores[3]));
  }
  void cellItems(const std::vector<std::string>& items, bool countBig5) {
    for (size_t i = 0; i < items.size(); ++i) {
      // Text items count Big5 characters and the others count bytes; idx starts at 1.
      const int size = countBig5 ? big5CharCount(items[i]) : static_cast<int>(items[i].size());
      charElement("\t", "item", static_cast<int>(i) + 1, size, items[i]);
      m_out += '\n';
    }
  }

  std::string& m_out;
  xmlEncoding m_encoding;
};

// Runs before any output, so a bad result stops the run with nothing written.
void checkWritable(const mlfClass& result, int modelNum) {
  const int occurrences = static_cast<int>(result.m_discountOccurrence.size());
  // Occurrences beyond the type texts, or without a ratio each, would index past kDiscountTypeText
  // or m_discountRatio during writing.
  if (occurrences > DISCOUNT_TYPE_NUM || result.m_discountRatio.size() < result.m_discountOccurrence.size()) {
    fatalErrorf(
        "Error: %d discount occurrences and %d ratios: at most %d occurrences, each with its ratio (line %d "
        "of file %s)",
        occurrences, static_cast<int>(result.m_discountRatio.size()), DISCOUNT_TYPE_NUM, __LINE__, kSource);
  }
  for (size_t k = 0; k < result.m_node.size(); ++k) {
    for (const mlfPhone& phone : result.m_node[k].phone) {
      // writePhone indexes the model names by these, so each one must lie within the model set.
      for (int model : phone.competingModelIndex) {
        if (model < 0 || model >= modelNum) {
          fatalErrorf(
              "Error: phone %s of node %zu has the competing model %d outside the %d models (line %d of file "
              "%s)",
              phone.name.c_str(), k, model, modelNum, __LINE__, kSource);
        }
      }
    }
  }
}

void writePhone(xmlWriter& w, const mlfPhone& phone, int idx, bool first, const std::vector<std::string>& names) {
  std::string& out = w.m_out;
  w.charElement("\t\t\t", "name", idx, static_cast<int>(phone.name.size()), phone.name);
  // Only the first phone of the first node carries the explanatory comments.
  w.end(first, "<!--Phonetic alphabets for the node-->\n");
  appendf(out, "\t\t\t<index idx=\"%d\" type=\"uint16\" size=\"1 1\">%d</index>", idx, phone.modelIndex);
  w.end(first, "<!--Model index within the macro file-->\n");
  // Frames are divided by 100 to give seconds, with end one frame past the last: frames 40..59
  // give 0.4 0.6.
  appendf(out, "\t\t\t<interval idx=\"%d\" type=\"double\" size=\"1 2\">%g %g</interval>", idx, phone.begin / 100.0,
          (phone.end + 1.0) / 100.0);
  w.end(first, "<!--Time span of the phone, in seconds-->\n");
  appendf(out, "\t\t\t<timberScore idx=\"%d\" type=\"double\" size=\"1 1\">%g</timberScore>", idx,
          static_cast<double>(phone.timberScore));
  w.end(first, "<!--Timber score of the node (-1 if the node is sil/sp)-->\n");
  // pitched ends its own line and never takes a comment.
  appendf(out, "\t\t\t<pitched idx=\"%d\" type=\"double\" size=\"1 1\">%d</pitched>\n", idx, phone.pitched ? 1 : 0);
  w.valuesElement("\t\t\t", "pitch", idx, phone.pitch);
  w.end(first, "<!--Pitch of the node (0 if no pitch at all)-->\n");
  w.valuesElement("\t\t\t", "volume", idx, phone.volume);
  w.end(first, "<!--Volume of the node (0 if no pitch at all)-->\n");
  appendf(out, "\t\t\t<cumLogLike idx=\"%d\" type=\"double\" size=\"1 1\">%g</cumLogLike>", idx,
          static_cast<double>(phone.cumLogLike));
  w.end(first, "<!--Cumulated log probability of the phone-->\n");
  appendf(out, "\t\t\t<rankRatio idx=\"%d\" type=\"double\" size=\"1 1\">%g</rankRatio>", idx,
          static_cast<double>(phone.rankRatio));
  w.end(first, "<!--Rank ratio of the phone-->\n");
  appendf(out, "\t\t\t<timeRatio idx=\"%d\" type=\"double\" size=\"1 1\">%g</timeRatio>", idx,
          static_cast<double>(phone.timeRatio));
  w.end(first, "<!--Time ratio of the phone-->\n");

  const std::vector<int>& competitors = phone.competingModelIndex;
  appendf(out, "\t\t\t<competingModelIndex idx=\"%d\" type=\"uint16\" size=\"1 %d\">", idx,
          static_cast<int>(competitors.size()));
  for (size_t i = 0; i < competitors.size(); ++i) appendf(out, i == 0 ? "%d" : " %d", competitors[i]);
  out += "</competingModelIndex>";
  w.end(first, "<!--Indices of the competing models of the phone-->\n");

  // The size attribute counts the unescaped names joined by single spaces: "a+b" and "c+b" give 7.
  size_t joinedLength = 0;
  for (size_t i = 0; i < competitors.size(); ++i) {
    joinedLength += (i == 0 ? 0 : 1) + names[static_cast<size_t>(competitors[i])].size();
  }
  appendf(out, "\t\t\t<competingModelName idx=\"%d\" type=\"char\" size=\"1 %d\">", idx,
          static_cast<int>(joinedLength));
  for (size_t i = 0; i < competitors.size(); ++i) {
    if (i > 0) out += ' ';
    // Each name is escaped, so the text may be longer than the counted size.
    w.text(names[static_cast<size_t>(competitors[i])]);
  }
  out += "</competingModelName>";
  w.end(first, "<!--Name of the competing models of the phone-->\n");

  w.valuesElement("\t\t\t", "competingModelLogLike", idx, phone.competingModelLogLike);
  w.end(first, "<!--Log likelihoods of the competing models of the phone-->\n");
  w.scoresElement("\t\t\t", idx, phone.timberScores);
  w.end(first, "<!--All timber scores of the phone (primarily for debugging)-->\n");
}

void writeNode(xmlWriter& w, const mlfNode& node, int k, bool halveTextSize, const std::vector<std::string>& names) {
  std::string& out = w.m_out;
  const int idx = k + 1;
  // Only node 0 gets comments, and among its phones only the first.
  const bool first = k == 0;
  w.charElement("\t\t", "name", idx, static_cast<int>(node.name.size()), node.name);
  w.end(first, "<!--Phonetic alphabets of the node-->\n");
  appendf(out, "\t\t<interval idx=\"%d\" type=\"double\" size=\"1 2\">%g %g</interval>", idx, node.begin / 100.0,
          (node.end + 1.0) / 100.0);
  w.end(first, "<!--Time span of the node, in seconds-->\n");
  // Halved only for chinese, not taiwanese: a 4-byte text is given size 2.
  const int textSize = static_cast<int>(node.text.size()) / (halveTextSize ? 2 : 1);
  w.charElement("\t\t", "text", idx, textSize, node.text);
  w.end(first, "<!--Text of the node (empty if the node is sil/sp)-->\n");
  appendf(out, "\t\t<timberScore idx=\"%d\" type=\"double\" size=\"1 1\">%g</timberScore>", idx,
          static_cast<double>(node.timberScore));
  w.end(first, "<!--Score of the node (-1 if the node is sil/sp)-->\n");
  w.valuesElement("\t\t", "pitch", idx, node.pitch);
  w.end(first, "<!--Pitch of the node (0 if no pitch at all)-->\n");
  w.valuesElement("\t\t", "volume", idx, node.volume);
  w.end(first, "<!--Volume of the node (0 if not computed)-->\n");
  w.scoresElement("\t\t", idx, node.timberScores);
  w.end(first, "<!--All timber scores of the node (primarily for debugging)-->\n");
  appendf(out, "\t\t<phone idx=\"%d\" type=\"struct\" size=\"1 %d\">", idx, static_cast<int>(node.phone.size()));
  w.end(first, "<!--List of phones in the node-->\n");
  // Phone indices start at 1 within each node.
  for (size_t j = 0; j < node.phone.size(); ++j) {
    writePhone(w, node.phone[j], static_cast<int>(j) + 1, first && j == 0, names);
  }
  out += "\t\t</phone>\n";
}

}  // namespace

void mlfClass::xmlWrite(const macroClass& macro, std::string& document, const char* language) const {
  std::vector<std::string> names;
  macro.getModelNames(names);
  checkWritable(*this, static_cast<int>(names.size()));
  // A null language becomes empty, which gives UTF-8 and an empty language element.
  const std::string lang = language == nullptr ? "" : language;
  const bool big5 = lang == "chinese" || lang == "taiwanese";
  // Earlier contents are discarded. The writer and the direct appends share one string, so the
  // output stays in call order.
  document.clear();
  xmlWriter w(document, big5 ? xmlEncoding::big5 : xmlEncoding::utf8);
  // The declared encoding matches the writer's escaping: big5 for chinese and taiwanese, UTF-8
  // otherwise.
  document += big5 ? "<?xml version=\"1.0\" encoding=\"big5\"?>\n" : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  document += "<root xml_tb_version=\"3.2.1\" idx=\"1\" type=\"struct\" size=\"1 1\">\n";
  document += "<version idx=\"1\" type=\"char\" size=\"1 24\">version 1.4 (2010/06/24)</version>\n";
  appendf(document, "<text idx=\"1\" type=\"cell\" size=\"1 %d\">\n", static_cast<int>(m_textItem.size()));
  w.cellItems(m_textItem, true);
  document += "</text>\n";
  appendf(document, "<syl idx=\"1\" type=\"cell\" size=\"1 %d\">\n", static_cast<int>(m_sylItem.size()));
  w.cellItems(m_sylItem, false);
  document += "</syl>\n";
  appendf(document, "<warningMessage idx=\"1\" type=\"cell\" size=\"1 %d\">\n",
          static_cast<int>(m_warningMessage.size()));
  w.cellItems(m_warningMessage, false);
  document += "</warningMessage>\n";
  document += "<cm idx=\"1\" type=\"struct\" size=\"1 1\">\n";
  w.charElement("\t", "language", 1, static_cast<int>(lang.size()), lang);
  document += '\n';
  appendf(document, "\t<score idx=\"1\" type=\"double\" size=\"1 1\">%g</score><!--Overall score-->\n",
          static_cast<double>(m_overallScore));
  appendf(document, "\t<timberScore idx=\"1\" type=\"double\" size=\"1 1\">%g</timberScore>\n",
          static_cast<double>(m_timberScore));
  appendf(document,
          "\t<word idx=\"1\" type=\"struct\" size=\"1 %d\"><!--List of nodes, which each node is a word (for English) "
          "or a syllable (for Chinese)-->\n",
          static_cast<int>(m_node.size()));
  // Node k is written with idx k + 1, and only chinese halves text sizes.
  for (size_t k = 0; k < m_node.size(); ++k) writeNode(w, m_node[k], static_cast<int>(k), lang == "chinese", names);
  document += "\t</word>\n";
  // One entry per recorded occurrence, which checkWritable has bounded by the type texts and
  // ratios.
  const int typeNum = static_cast<int>(m_discountOccurrence.size());
  appendf(document,
          "\t<discountFactor idx=\"1\" type=\"struct\" size=\"1 %d\"><!--Discount factors for computing the "
          "discounted scores-->\n",
          typeNum);
  for (int t = 1; t <= typeNum; ++t) {
    const size_t i = static_cast<size_t>(t - 1);
    appendf(document, "\t\t<occurrence idx=\"%d\" type=\"double\" size=\"1 1\">%d</occurrence>\n", t,
            m_discountOccurrence[i]);
    // Ratios use %f with six decimals, unlike the %g used for the other numbers.
    appendf(document, "\t\t<ratio idx=\"%d\" type=\"double\" size=\"1 1\">%f</ratio>\n", t,
            static_cast<double>(m_discountRatio[i]));
    // The size is the byte length of the type text.
    appendf(document, "\t\t<type idx=\"%d\" type=\"char\" size=\"1 %d\">%s</type>\n", t,
            static_cast<int>(std::string_view(kDiscountTypeText[i]).size()), kDiscountTypeText[i]);
  }
  document += "\t</discountFactor>\n</cm>\n</root>\n";
}

// Builds the whole document in memory, then writes it with a single fwrite.
void mlfClass::xmlWrite(const macroClass& macro, const char* path, const char* language) const {
  std::string document;
  xmlWrite(macro, document, language);
  FILE* f = fopenOrFail(path, "w");
  const size_t written = fwrite(document.data(), 1, document.size(), f);
  // A short write or a failing close ends the run.
  if (fclose(f) != 0 || written != document.size()) {
    fatalErrorf("Error: cannot write %s (line %d of file %s)", path, __LINE__, kSource);
  }
}
