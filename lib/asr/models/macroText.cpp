// The text macro file (mac): a file header, then one model definition per "~h" line.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fileUtil.h"
#include "macro.h"
#include "macroReading.h"
#include "numberUtil.h"

namespace {

// The shortest model definition, x ""<BEGINHMM> <TRANSP> 2 2 0 0 0 0 <ENDHMM>, and a separator:
// bytes / kMinModelTextBytes + 1 records hold every model that the bytes can hold, and no
// count can size the record array beyond that.
constexpr size_t kMinModelTextBytes = 45;
// "<MEAN> 13 0 <VARIANCE> 13 0" and a separator.
constexpr size_t kMinMixtureTextBytes = 26;

// The cast keeps bytes above 127 from being negative; the set is space plus tab, newline, vertical
// tab, form feed and carriage return.
bool isSpace(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u == ' ' || (u >= '\t' && u <= '\r');
}

// Models are counted by the lines that start with "~h", whatever their length. '~' is rare, so
// the search jumps from one to the next rather than from line to line.
size_t countModelLines(std::string_view bytes) {
  size_t count = 0;
  // Only a '~' at the start of the bytes or right after '\n', followed by 'h', counts: "x\n~h"
  // gives 1, "a~h" gives 0.
  for (size_t at = bytes.find('~'); at != std::string_view::npos; at = bytes.find('~', at + 1)) {
    if ((at == 0 || bytes[at - 1] == '\n') && at + 1 < bytes.size() && bytes[at + 1] == 'h') ++count;
  }
  return count;
}

// The C scanner takes a leading '+', from_chars does not.
std::string_view withoutPlus(std::string_view token) {
  // Only one plus before a non-sign is removed: "+1" becomes "1", while "+", "++1" and "+-1" stay
  // as they are and are then refused by from_chars.
  if (token.size() > 1 && token[0] == '+' && token[1] != '+' && token[1] != '-') token.remove_prefix(1);
  return token;
}

bool parseInt(std::string_view token, int& value) {
  token = withoutPlus(token);
  long long wide = 0;
  // The whole token must be consumed: "12abc" leaves end short of the token end and is refused.
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), wide);
  if (end != token.data() + token.size()) return false;
  // Out of range saturates by sign, like strtol, and the clamp then brings it to int:
  // "99999999999" gives INT_MAX, "-99999999999" INT_MIN.
  if (ec == std::errc::result_out_of_range) wide = token[0] == '-' ? LLONG_MIN : LLONG_MAX;
  else if (ec != std::errc()) return false;
  value = static_cast<int>(std::clamp<long long>(wide, INT_MIN, INT_MAX));
  return true;
}

// Out of the float range, as the C scanner reads it: too large is infinite, too small zero.
float outOfRangeFloat(std::string_view token) {
  double wide = 0;
  bool tiny;
  // When the double parse succeeds, a magnitude below 1 means the float underflowed: "1e-50" gives
  // 0 and "1e50" gives infinity.
  if (std::from_chars(token.data(), token.data() + token.size(), wide).ec == std::errc()) {
    tiny = std::fabs(wide) < 1;
  } else if (size_t e = token.find_first_of("eE"); e != std::string_view::npos) {
    // The exponent is never the last byte here, since parseFloat rejects tokens that from_chars
    // did not consume fully; its sign decides: "1e-400" gives 0.
    tiny = token[e + 1] == '-';
  } else {
    // Without an exponent, an integer part of only zeros and signs means a tiny value; any other
    // digit there means a huge one.
    tiny = token.substr(0, token.find('.')).find_first_not_of("+-0") == std::string_view::npos;
  }
  float magnitude = tiny ? 0.0f : INFINITY;
  // The sign comes from the first byte, after withoutPlus has dropped a leading plus.
  return token[0] == '-' ? -magnitude : magnitude;
}

bool parseFloat(std::string_view token, float& value) {
  // shortDecimalToFloat gets the raw token, leading plus included; from_chars is the general path
  // for the rest.
  if (shortDecimalToFloat(token, value)) return true;
  token = withoutPlus(token);
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (end != token.data() + token.size()) return false;
  if (ec == std::errc::result_out_of_range) value = outOfRangeFloat(token);
  else if (ec != std::errc()) return false;
  return true;
}

class macReader {
 public:
  macReader(std::string_view bytes, const char* fileName)
      : m_pos(bytes.data()), m_end(bytes.data() + bytes.size()), m_ctx{fileName} {}

  void read(macroClass& set);

 private:
  void readHeader();
  void readModel(hmmModel& model);
  void readModelName(hmmModel& model);
  void readState(hmmState& state, int stateId, const hmmModel& model);
  void readStream(hmmStream& stream, int width, int stateId, const hmmModel& model);
  // False when the mixture header finds no "<MIXTURE>": the stream ends there.
  bool readMixture(hmmMixture& mix, int mixtureNum, int width);

  std::string_view scanToken();
  // A new token, which becomes the last token read.
  std::string_view takeToken();
  // State, stream and transition headers: the last token when it already is the keyword.
  std::string_view takeHeaderToken(std::string_view keyword);
  std::string_view takeMixtureHeaderToken();
  int takeInt();
  float takeFloat();
  [[noreturn]] void notANumber(std::string_view token) const;

  const char* m_pos;
  const char* m_end;
  macroReadContext m_ctx;
  std::string_view m_last;
  bool m_leftOver = false;  // m_last stood where an optional "<GCONST>" was looked for
  int m_streamNum = 0;
  int m_streamWidth[MAX_STREAM_NUM] = {};
  std::string m_vecSizeLine;
  mixturePool m_mixtures;
};

// Ends the read with an early end when only white space is left, so callers never see an empty
// token.
std::string_view macReader::scanToken() {
  while (m_pos < m_end && isSpace(*m_pos)) ++m_pos;
  if (m_pos == m_end) m_ctx.unexpectedEnd();
  const char* start = m_pos;
  while (m_pos < m_end && !isSpace(*m_pos)) ++m_pos;
  // Set on every scan, so it always describes the most recent token, whether it became m_last or
  // was read as a number.
  m_ctx.lastTokenCut = m_pos == m_end;
  return {start, static_cast<size_t>(m_pos - start)};
}

std::string_view macReader::takeToken() {
  // Only keyword tokens go through here; takeInt and takeFloat scan without touching m_last, so
  // m_last stays the last keyword.
  m_last = scanToken();
  m_leftOver = false;
  return m_last;
}

std::string_view macReader::takeHeaderToken(std::string_view keyword) {
  // A header keyword already taken while looking for "<GCONST>" is used instead of reading past
  // it: a stream ending without gconst leaves "<STREAM>" or "<TRANSP>" in m_last.
  if (m_last == keyword) {
    m_leftOver = false;
    return m_last;
  }
  return takeToken();
}

std::string_view macReader::takeMixtureHeaderToken() {
  // Any token left over from the "<GCONST>" lookahead is the next mixture header; if it is not
  // "<MIXTURE>" readMixture stops the stream, with the token still in m_last for the next header.
  if (m_last == "<MIXTURE>" || m_leftOver) {
    m_leftOver = false;
    return m_last;
  }
  return takeToken();
}

void macReader::notANumber(std::string_view token) const {
  m_ctx.fail("Error in reading \"%s\": \"%.*s\" is not a number at modelId=%d (line %d of %s)", m_ctx.fileName,
             static_cast<int>(std::min<size_t>(token.size(), 200)), token.data(), m_ctx.modelId, 149,
             MACRO_SOURCE);
}

int macReader::takeInt() {
  std::string_view token = scanToken();
  int value;
  if (!parseInt(token, value)) notANumber(token);
  return value;
}

float macReader::takeFloat() {
  while (m_pos < m_end && isSpace(*m_pos)) ++m_pos;
  if (m_pos == m_end) m_ctx.unexpectedEnd();
  // Most numbers of a model file take 12 bytes, 13 with a minus: tried before the token is scanned.
  const size_t guess = *m_pos == '-' ? 13 : 12;
  const size_t left = static_cast<size_t>(m_end - m_pos);
  float value;
  if (left >= guess && (left == guess || isSpace(m_pos[guess])) && shortDecimalToFloat({m_pos, guess}, value)) {
    m_pos += guess;
    // Kept in step with scanToken, so that a complaint about this number reports a cut file when
    // the number ended the bytes.
    m_ctx.lastTokenCut = m_pos == m_end;
    return value;
  }
  std::string_view token = scanToken();
  if (!parseFloat(token, value)) notANumber(token);
  return value;
}

void macReader::readHeader() {
  // The first two tokens of the file are skipped without being looked at.
  takeToken();
  takeToken();
  m_streamNum = takeInt();
  checkStreamNum(m_ctx, m_streamNum);
  for (int k = 0; k < m_streamNum; ++k) {
    m_streamWidth[k] = takeInt();
    checkStreamWidth(m_ctx, k, m_streamWidth[k]);
  }
  std::string_view keyword = takeToken();
  const char* rest = m_pos;
  while (rest < m_end && (*rest == ' ' || *rest == '\t')) ++rest;
  const char* lineEnd = std::find(rest, m_end, '\n');
  m_vecSizeLine.assign(keyword);
  m_vecSizeLine += ' ';
  m_vecSizeLine.append(rest, lineEnd);
  // The position is left on the newline, or at the end of the bytes when the line has none.
  m_pos = lineEnd;
}

void macReader::readModelName(hmmModel& model) {
  while (m_pos < m_end && isSpace(*m_pos)) ++m_pos;
  if (m_pos == m_end) m_ctx.unexpectedEnd();
  // The name is the bytes between double quotes and may hold spaces; there is no escape for a
  // quote.
  if (*m_pos != '"') {
    m_ctx.fail("Error in reading \"%s\": model name not in double quotes at modelId=%d (line %d of %s)",
               m_ctx.fileName, m_ctx.modelId, 191, MACRO_SOURCE);
  }
  const char* start = m_pos + 1;
  const char* close = static_cast<const char*>(memchr(start, '"', static_cast<size_t>(m_end - start)));
  if (close == nullptr) m_ctx.unexpectedEnd();
  std::string_view name(start, static_cast<size_t>(close - start));
  // The name ended at its closing quote, not at the end of the bytes, so no later complaint about
  // it is a cut file.
  m_ctx.lastTokenCut = false;
  checkModelName(m_ctx, name);
  // No terminator is copied: the record is zero-filled and checkModelName keeps the name at 49
  // bytes or less.
  memcpy(model.name, name.data(), name.size());
  m_pos = close + 1;
}

bool macReader::readMixture(hmmMixture& mix, int mixtureNum, int width) {
  // A stream with one Gaussian has no "<MIXTURE>" header and weight 1; its number after the header
  // is read and ignored.
  if (mixtureNum >= 2) {
    if (takeMixtureHeaderToken() != "<MIXTURE>") return false;
    takeInt();
    mix.weight = takeFloat();
  } else {
    mix.weight = 1.0f;
  }
  std::string_view token = takeToken();
  // An optional "<RCLASS>" and its number are skipped.
  if (token == "<RCLASS>") {
    takeInt();
    token = takeToken();
  }
  if (token != "<MEAN>") m_ctx.fail("Error: Cannot find \"<MEAN>\" (line %d of %s)", 216, MACRO_SOURCE);
  int size = takeInt();
  // The declared size must be 13 whatever the stream width, while only width values follow; the
  // rest of mean stay 0.
  if (size != MAX_PARAM_NUM) {
    m_ctx.fail("Error: MAX_PARAM_NUM = %d != %d! (line %d of %s)", MAX_PARAM_NUM, size, 219, MACRO_SOURCE);
  }
  for (int e = 0; e < width; ++e) mix.mean[e] = takeFloat();
  token = takeToken();
  // The size is read and checked before the keyword before it is, so a wrong size is reported
  // first.
  size = takeInt();
  if (size != MAX_PARAM_NUM) {
    m_ctx.fail("Error: MAX_PARAM_NUM = %d != %d! (line %d of %s)", MAX_PARAM_NUM, size, 225, MACRO_SOURCE);
  }
  if (token != "<VARIANCE>") m_ctx.fail("Cannot find \"<VARIANCE>\" (line %d of %s)", 227, MACRO_SOURCE);
  for (int e = 0; e < width; ++e) mix.var[e] = takeFloat();
  // Without "<GCONST>" the gconst stays 0 and the token just read is kept for the next header.
  if (takeToken() == "<GCONST>") mix.gconst = takeFloat();
  else m_leftOver = true;
  return true;
}

void macReader::readStream(hmmStream& stream, int width, int stateId, const hmmModel& model) {
  // A set with one stream has no "<STREAM>" header.
  if (m_streamNum > 1) {
    std::string_view token = takeHeaderToken("<STREAM>");
    // The number is read before the keyword is checked, so that the message can show both.
    int number = takeInt();
    if (token != "<STREAM>") {
      // A cut file is reported as such before the context line goes to standard output.
      if (m_ctx.lastTokenCut) m_ctx.unexpectedEnd();
      printf("modelId=%d (%s), stateId=%d\n", m_ctx.modelId, model.name, stateId);
      m_ctx.fail("str1=%.*s, temp=%d, Cannot find \"<STREAM>\" (line %d of %s)", static_cast<int>(token.size()),
                 token.data(), number, 242, MACRO_SOURCE);
    }
  }
  for (int m = 0; m < stream.mixtureNum; ++m) {
    // A missing "<MIXTURE>" ends the stream early: mixtureNum keeps the declared count and the
    // Gaussians not read stay zero-filled.
    if (!readMixture(stream.mixture[m], stream.mixtureNum, width)) break;
  }
}

void macReader::readState(hmmState& state, int stateId, const hmmModel& model) {
  // The state number is read and ignored; the states are taken in file order.
  takeHeaderToken("<STATE>");
  takeInt();
  std::string_view token = takeToken();
  if (token == "<NUMMIXES>") {
    for (int k = 0; k < m_streamNum; ++k) {
      state.stream[k].mixtureNum = takeInt();
      checkMixtureNum(m_ctx, state.stream[k].mixtureNum);
      // A count of 0 or less takes no Gaussians, and readStream then reads none.
      state.stream[k].mixture = m_mixtures.take(state.stream[k].mixtureNum);
    }
    // The keyword and count after the mixture counts are skipped without checking.
    takeToken();
    takeInt();
  } else if (token == "<SWEIGHTS>") {
    for (int k = 0; k < m_streamNum; ++k) {
      // Without "<NUMMIXES>" every stream holds exactly one Gaussian.
      state.stream[k].mixtureNum = 1;
      state.stream[k].mixture = m_mixtures.take(1);
    }
    takeInt();
  } else {
    m_ctx.fail("ERROR: fail to read <NUMMIXES> or <SWEIGHTS> at modelId = %d, stateId = %d (line %d of %s)",
               m_ctx.modelId, stateId, 266, MACRO_SOURCE);
  }
  for (int k = 0; k < m_streamNum; ++k) state.streamWeight[k] = takeFloat();
  for (int k = 0; k < m_streamNum; ++k) readStream(state.stream[k], m_streamWidth[k], stateId, model);
}

void macReader::readModel(hmmModel& model) {
  // The "~h" token is skipped; the model count came from those lines.
  takeToken();
  readModelName(model);
  std::string_view token = takeToken();
  if (token != "<BEGINHMM>") {
    m_ctx.fail("modelId=%d, str1=%.*s, Cannot find \"<BEGINHMM>\" (line %d of %s)", m_ctx.modelId,
               static_cast<int>(token.size()), token.data(), 278, MACRO_SOURCE);
  }
  // The keyword before the state count is skipped without checking.
  takeToken();
  model.stateNum = takeInt();
  checkStateNum(m_ctx, model.stateNum, 2);
  for (int s = 0; s < model.stateNum - 2; ++s) readState(model.state[s], s + 2, model);
  token = takeHeaderToken("<TRANSP>");
  // As for streams, the number after the keyword is read before the keyword is checked.
  takeInt();
  if (token != "<TRANSP>") m_ctx.fail("Error: Cannot find \"<TRANSP>\" (line %d of %s)", 286, MACRO_SOURCE);
  for (int i = 0; i < model.stateNum; ++i) {
    // stateNum squared floats, row by row; with 3 states that is 9 values in transp[0..2][0..2],
    // the rest stay 0.
    for (int j = 0; j < model.stateNum; ++j) model.transp[i][j] = takeFloat();
  }
  if (takeToken() != "<ENDHMM>") {
    m_ctx.fail("Error: Not reading <ENDHMM>, modelId=%d (line %d of %s)", m_ctx.modelId, 291, MACRO_SOURCE);
  }
  // The model is complete, so a bad value found next is reported as such, even when "<ENDHMM>"
  // ended the bytes.
  m_ctx.lastTokenCut = false;
  checkModelValues(m_ctx, model, m_streamNum);
}

void macReader::read(macroClass& set) {
  // The "~h" lines are counted over all the bytes before the header is read; that count becomes
  // the model number.
  size_t modelNum = countModelLines({m_pos, static_cast<size_t>(m_end - m_pos)});
  // With 900 bytes and 100 "~h" lines, capacity is min(100, 900 / 45 + 1) = 21.
  const size_t capacity = std::min(modelNum, static_cast<size_t>(m_end - m_pos) / kMinModelTextBytes + 1);
  hmmModelArray models = allocateModels(capacity);
  readHeader();
  // Most sets give each stream of each state one Gaussian or a few; a Gaussian takes at least
  // kMinMixtureTextBytes of text.
  m_mixtures.expect(std::min(capacity * static_cast<size_t>(m_streamNum * MAX_STATE_NUM),
                             static_cast<size_t>(m_end - m_pos) / kMinMixtureTextBytes + 1));
  for (size_t i = 0; i < modelNum; ++i) {
    // Clamped so that a count beyond the int range still gives a valid number in messages.
    m_ctx.modelId = static_cast<int>(std::min<size_t>(i, INT_MAX));
    // Checked before indexing, so models[capacity] is never touched: the file is reported as
    // ending early.
    if (i == capacity) m_ctx.unexpectedEnd();  // the bytes cannot hold this model
    readModel(models[i]);
  }
  // Every counted model has been read by now, since any failure stops the read.
  set.m_modelNum = static_cast<int>(modelNum);
  set.m_streamNum = m_streamNum;
  std::copy(std::begin(m_streamWidth), std::end(m_streamWidth), set.m_streamWidth);
  set.m_vecSizeLine = std::move(m_vecSizeLine);
  set.m_model = std::move(models);
  set.m_mixtures = std::move(m_mixtures);
}

}  // namespace

void macroClass::readMac(const char* path) { parseMac(fileReadAll(path, "r"), path); }

void macroClass::parseMac(std::string_view bytes, const char* fileName) { macReader(bytes, fileName).read(*this); }
