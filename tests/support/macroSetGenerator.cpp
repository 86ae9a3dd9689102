/*
 * Builds one randomly filled model set twice in step: as mac text and as a little-endian binary
 * image. number() writes each drawn value to both outputs, so the two always hold the same
 * numbers. generateMacroSet picks and orders the names; setWriter::header then writes both
 * headers, and model() is called once per name. model() points the writer at the output strings
 * before state() and transp() run. A single generator seeded from the description drives every
 * value, and the mixture cursor and counter carry across models, so the same description always
 * yields the same bytes.
 */
#include "macroSetGenerator.h"

#include <algorithm>
#include <charconv>
#include <random>

#include "byteOrder.h"

namespace testsupport {

namespace {

constexpr int kMeanSize = 13;  // a mixture always holds 13 means and 13 variances
constexpr int kNameField = 50;

// The first phone comes from i / n % n and the second from i % n. Past n * n pairs a "_k" suffix
// keeps names distinct; for example, i = 1601 gives "aa+ae_1".
std::vector<std::string> phonePairNames(int count) {
  static const char* const phones[] = {"aa", "ae", "ah", "ao", "aw", "ay", "b",  "ch", "d",  "dh",
                                       "eh", "er", "ey", "f",  "g",  "hh", "ih", "iy", "jh", "k",
                                       "l",  "m",  "n",  "ng", "ow", "oy", "p",  "r",  "s",  "sh",
                                       "t",  "th", "uh", "uw", "v",  "w",  "y",  "z",  "zh", "sil"};
  // n is 40, the number of phones listed.
  constexpr int n = sizeof phones / sizeof phones[0];
  std::vector<std::string> names;
  for (int i = 0; static_cast<int>(names.size()) < count; ++i) {
    std::string name = std::string(phones[i / n % n]) + "+" + phones[i % n];
    if (i >= n * n) name += "_" + std::to_string(i / (n * n));
    names.push_back(std::move(name));
  }
  return names;
}

class setWriter {
 public:
  explicit setWriter(const MacroSetDescription& d) : m_d(d), m_random(d.seed) {}

  void header(GeneratedMacroSet& out) {
    out.mac = "~o\n<STREAMINFO> " + std::to_string(m_d.streamNum);
    for (int k = 0; k < m_d.streamNum; ++k) out.mac += " " + std::to_string(m_d.streamWidth);
    out.mac += "\n<VECSIZE> " + std::to_string(m_d.streamNum * m_d.streamWidth) + " <NULLD><MFCC_0_D_A><DIAGC>\n";
    // Binary header: model count, stream count, then one width per stream.
    appendLe32(out.macb, static_cast<uint32_t>(out.names.size()));
    appendLe32(out.macb, static_cast<uint32_t>(m_d.streamNum));
    for (int k = 0; k < m_d.streamNum; ++k) appendLe32(out.macb, static_cast<uint32_t>(m_d.streamWidth));
  }

  void model(GeneratedMacroSet& out, const std::string& name, int stateNum) {
    m_mac = &out.mac;
    m_macb = &out.macb;
    out.mac += "~h \"" + name + "\"\n<BEGINHMM>\n<NUMSTATES> " + std::to_string(stateNum) + "\n";
    // The binary name field is a fixed 50 bytes: at most 49 characters, zero-padded, so there is
    // always a terminating zero.
    std::string field = name.substr(0, kNameField - 1);
    field.resize(kNameField, '\0');
    out.macb += field;
    appendLe32(out.macb, static_cast<uint32_t>(stateNum));
    // Only emitting states 2 to stateNum - 1 are written; stateNum 5 writes states 2, 3 and 4.
    for (int s = 2; s < stateNum; ++s) state(s);
    transp(stateNum);
    out.mac += "<ENDHMM>\n";
  }

 private:
  float uniform(float lo, float hi) {
    // The top 24 bits over 2^24 give a unit in [0, 1) that a float holds exactly.
    float unit = static_cast<float>(m_random() >> 8) / static_cast<float>(1 << 24);
    return lo + (hi - lo) * unit;
  }

  // The same value into both files.
  void number(float v) {
    char text[32];
    // to_chars writes no terminator, so the returned end pointer bounds the appended text.
    auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 9).ptr;
    *m_mac += ' ';
    m_mac->append(text, end);
    appendLeFloat(*m_macb, v);
  }

  void state(int stateId) {
    std::vector<int> mixtures;
    for (int k = 0; k < m_d.streamNum; ++k) {
      // The cursor keeps running across states and models. With one stream and {1, 2}, states
      // alternate 1, 2, 1; with two streams, every state gets (1, 2).
      mixtures.push_back(m_d.mixtureNums[m_mixtureCursor++ % m_d.mixtureNums.size()]);
    }
    std::string streamNum = std::to_string(m_d.streamNum);
    *m_mac += "<STATE> " + std::to_string(stateId) + "\n";
    if (std::all_of(mixtures.begin(), mixtures.end(), [](int m) { return m == 1; })) {
      *m_mac += "<SWEIGHTS> " + streamNum + "\n";
    } else {
      *m_mac += "<NUMMIXES>";
      for (int m : mixtures) *m_mac += " " + std::to_string(m);
      *m_mac += "\n<SWEIGHTS> " + streamNum + "\n";
    }
    // Stream weights are drawn in [0.5, 1.5) and go to both outputs.
    for (int k = 0; k < m_d.streamNum; ++k) number(uniform(0.5f, 1.5f));
    *m_mac += '\n';
    for (int k = 0; k < m_d.streamNum; ++k) {
      // In the binary image, each stream's mixture count always precedes its mixtures, whichever
      // text form was chosen.
      appendLe32(*m_macb, static_cast<uint32_t>(mixtures[k]));
      if (m_d.streamNum > 1) *m_mac += "<STREAM> " + std::to_string(k + 1) + "\n";
      for (int m = 0; m < mixtures[k]; ++m) mixture(m, mixtures[k]);
    }
  }

  void mixture(int m, int mixtureNum) {
    // A single mixture gets no <MIXTURE> line in the text, but the binary still records weight
    // 1.0, so the binary layout stays fixed.
    if (mixtureNum > 1) {
      *m_mac += "<MIXTURE> " + std::to_string(m + 1);
      number(uniform(0.01f, 1.0f));
      *m_mac += '\n';
    } else {
      appendLeFloat(*m_macb, 1.0f);
    }
    *m_mac += "<MEAN> 13\n";
    coefficients(-10.0f, 10.0f);
    *m_mac += "<VARIANCE> 13\n";
    coefficients(0.05f, 50.0f);
    // With gconstEveryOther, mixtures are counted across the whole set and only the even ones get
    // a <GCONST>. Odd ones store 0.0 in the binary and write no text line.
    bool gconst = !m_d.gconstEveryOther || m_mixtureCount++ % 2 == 0;
    if (gconst) {
      *m_mac += "<GCONST>";
      number(uniform(10.0f, 90.0f));
      *m_mac += '\n';
    } else {
      appendLeFloat(*m_macb, 0.0f);
    }
  }

  void coefficients(float lo, float hi) {
    for (int e = 0; e < m_d.streamWidth; ++e) number(uniform(lo, hi));
    // The binary always holds 13 floats per mean and variance, zero-padded past streamWidth.
    for (int e = m_d.streamWidth; e < kMeanSize; ++e) appendLeFloat(*m_macb, 0.0f);
    *m_mac += '\n';
  }

  // Left to right: the entry state goes to state 1, each emitting state stays or moves on.
  void transp(int stateNum) {
    *m_mac += "<TRANSP> " + std::to_string(stateNum) + "\n";
    for (int i = 0; i < stateNum; ++i) {
      // A stay probability is drawn for each row except the entry and exit rows, before that row's
      // values are written, so draws follow row order.
      float stay = (i == 0 || i == stateNum - 1) ? 0.0f : uniform(0.3f, 0.95f);
      for (int j = 0; j < stateNum; ++j) {
        float p = 0.0f;
        if (i == 0 && j == 1) p = 1.0f;
        else if (i > 0 && i < stateNum - 1 && j == i) p = stay;
        else if (i > 0 && i < stateNum - 1 && j == i + 1) p = 1.0f - stay;
        // The full stateNum by stateNum matrix, zeros included, goes to both outputs.
        number(p);
      }
      *m_mac += '\n';
    }
  }

  // Held by reference, so the description must outlive the writer.
  const MacroSetDescription& m_d;
  std::mt19937 m_random;
  std::string* m_mac = nullptr;
  std::string* m_macb = nullptr;
  // The cursor cycles mixtureNums across every stream of every state of every model.
  size_t m_mixtureCursor = 0;
  // This count drives gconstEveryOther across the whole set.
  size_t m_mixtureCount = 0;
};

}  // namespace

GeneratedMacroSet generateMacroSet(const MacroSetDescription& d) {
  GeneratedMacroSet out;
  // Given names override modelNum.
  out.names = d.names.empty() ? phonePairNames(d.modelNum) : d.names;
  switch (d.order) {
    case NameOrder::asGiven: break;
    case NameOrder::ascending: std::sort(out.names.begin(), out.names.end()); break;
    // Sorting through reverse iterators leaves the names descending.
    case NameOrder::descending: std::sort(out.names.rbegin(), out.names.rend()); break;
    // The shuffle uses its own generator from the same seed, so it does not shift the writer's
    // values.
    case NameOrder::shuffled: std::shuffle(out.names.begin(), out.names.end(), std::mt19937(d.seed)); break;
  }
  setWriter writer(d);
  writer.header(out);
  for (size_t i = 0; i < out.names.size(); ++i) {
    // State counts are cycled by model index; {3, 5} gives 3, 5, 3 and so on.
    writer.model(out, out.names[i], d.stateNums[i % d.stateNums.size()]);
  }
  return out;
}

}  // namespace testsupport
