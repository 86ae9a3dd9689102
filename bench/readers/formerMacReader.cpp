// A copy of the mac reader before the fast one, frozen for the side-by-side benchmark.
#include "formerMacReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formerFileRead.h"
#include "largeBuffer.h"

namespace formerMac {
namespace {

// Fixed capacities: every record reserves 3 states of 3 streams of 32 mixtures of 13 values,
// whatever the file uses; with 112-byte mixtures that is about 32 KB per hmmModel.
constexpr int MAX_MIXTURE_NUM = 32;
constexpr int MAX_PARAM_NUM = 13;
constexpr int MAX_STATE_NUM = 3;
constexpr int MAX_STREAM_NUM = 3;
// Five states in all, the first and last without output, which leaves at most MAX_STATE_NUM
// emitting states; state[s] is reported as state s + 2 in errors.
constexpr int MAX_HMM_STATE_NUM = 5;
constexpr int MODEL_NAME_SIZE = 50;
const char* const MACRO_SOURCE = "lib\\macro";

// One Gaussian: after prepareModels, weight holds its logarithm and var the inverse variances;
// only the first width elements of mean and var are read, and the rest stay zero.
struct hmmMixture {
  float weight;
  float mean[MAX_PARAM_NUM];
  float var[MAX_PARAM_NUM];
  float gconst;
};
struct hmmStream {
  int mixtureNum;
  hmmMixture mixture[MAX_MIXTURE_NUM];
};
struct hmmState {
  float streamWeight[MAX_STREAM_NUM];
  hmmStream stream[MAX_STREAM_NUM];
};
// name holds at most 49 bytes and a zero, since checkModelName refuses 50 and the record starts
// zeroed; transp uses its top-left stateNum by stateNum corner.
struct hmmModel {
  char name[MODEL_NAME_SIZE];
  float logCount;
  int stateNum;
  hmmState state[MAX_STATE_NUM];
  float transp[MAX_HMM_STATE_NUM][MAX_HMM_STATE_NUM];
};
struct hmmModelFree {
  void operator()(hmmModel* models) const { std::free(models); }
};
using hmmModelArray = std::unique_ptr<hmmModel[], hmmModelFree>;

struct macroClass {
  int m_modelNum = 0;
  int m_streamNum = 0;
  int m_streamWidth[MAX_STREAM_NUM] = {};
  std::string m_vecSizeLine;
  hmmModelArray m_model;
  std::string_view modelName(int i) const {
    const char* name = m_model[static_cast<size_t>(i)].name;
    return {name, strnlen(name, MODEL_NAME_SIZE)};
  }
  void sortModels(int first, int last);
  void prepareModels();
};

[[noreturn]] void fail(const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  throw std::runtime_error(message);
}

// lastTokenCut is set when the last token ran into the end of the bytes, so a cut-off file may
// have produced it; any failure is then reported as an unexpected end instead.
struct macroReadContext {
  const char* fileName;
  int modelId = 0;
  bool lastTokenCut = false;
  [[noreturn]] void unexpectedEnd() const { fail("unexpected end of file at modelId=%d", modelId); }
  template <class... Args>
  [[noreturn]] void fail(const char* format, Args... args) const {
    if (lastTokenCut) unexpectedEnd();
    formerMac::fail(format, args...);
  }
};

// Every record starts zeroed, and the reader relies on it: unread mixture slots, elements beyond a
// stream's width and a missing gconst stay 0, and copied names end in a zero byte. A count of 0
// gives a null array, which read never indexes.
hmmModelArray allocateModels(size_t count) {
  if (count == 0) return nullptr;
  void* block = std::calloc(count, sizeof(hmmModel));
  if (block == nullptr) throw std::bad_alloc();
  adviseLargeBuffer(block, count * sizeof(hmmModel));
  return hmmModelArray(static_cast<hmmModel*>(block));
}

void checkStreamNum(const macroReadContext& ctx, int streamNum) {
  if (streamNum < 1 || streamNum > MAX_STREAM_NUM) ctx.fail("streamNum=%d", streamNum);
}
void checkStreamWidth(const macroReadContext& ctx, int, int width) {
  if (width < 1 || width > MAX_PARAM_NUM) ctx.fail("streamWidth=%d", width);
}
void checkStateNum(const macroReadContext& ctx, int stateNum, int lowest) {
  if (stateNum < lowest || stateNum > MAX_HMM_STATE_NUM) ctx.fail("stateNum=%d", stateNum);
}
// Only the upper bound is checked; with a count of zero or less, every loop over the stream's
// mixtures runs no times.
void checkMixtureNum(const macroReadContext& ctx, int mixtureNum) {
  if (mixtureNum > MAX_MIXTURE_NUM) ctx.fail("mixtureNum=%d", mixtureNum);
}
void checkModelName(const macroReadContext& ctx, std::string_view name) {
  if (name.size() >= MODEL_NAME_SIZE) ctx.fail("model name too long at modelId=%d", ctx.modelId);
}


// The logarithm of a negative probability, and anything computed from a non-finite number,
// is NaN, which would spoil every score without a word.
bool badValue(float value, bool probability) { return !std::isfinite(value) || (probability && value < 0); }

[[noreturn]] __attribute__((format(printf, 4, 5))) void failValue(const macroReadContext& ctx, float value,
                                                                  int stateId, const char* fieldFormat, ...) {
  char field[64];
  va_list args;
  va_start(args, fieldFormat);
  vsnprintf(field, sizeof field, fieldFormat, args);
  va_end(args);
  ctx.fail("bad value %s=%g at modelId=%d, stateId=%d", field, static_cast<double>(value), ctx.modelId, stateId);
}

// All 13 elements are checked, not only the stream's width: the unread ones are zero and pass.
void checkMixture(const macroReadContext& ctx, const hmmMixture& mix, int stateId, int k, int m) {
  if (badValue(mix.weight, true)) failValue(ctx, mix.weight, stateId, "stream[%d].mixture[%d].weight", k, m);
  for (int e = 0; e < MAX_PARAM_NUM; ++e) {
    if (badValue(mix.mean[e], false)) {
      failValue(ctx, mix.mean[e], stateId, "stream[%d].mixture[%d].mean[%d]", k, m, e);
    }
    if (badValue(mix.var[e], false)) failValue(ctx, mix.var[e], stateId, "stream[%d].mixture[%d].var[%d]", k, m, e);
  }
  if (badValue(mix.gconst, false)) failValue(ctx, mix.gconst, stateId, "stream[%d].mixture[%d].gconst", k, m);
}


// Stream weights need only be finite; mixture weights and transition probabilities must also not
// be negative, because prepareModels takes their logarithms.
void checkModelValues(const macroReadContext& ctx, const hmmModel& model, int streamNum) {
  for (int s = 0; s < model.stateNum - 2; ++s) {
    const hmmState& state = model.state[s];
    for (int k = 0; k < streamNum; ++k) {
      if (badValue(state.streamWeight[k], false)) {
        failValue(ctx, state.streamWeight[k], s + 2, "streamWeight[%d]", k);
      }
      for (int m = 0; m < state.stream[k].mixtureNum; ++m) checkMixture(ctx, state.stream[k].mixture[m], s + 2, k, m);
    }
  }
  for (int i = 0; i < model.stateNum; ++i) {
    for (int j = 0; j < model.stateNum; ++j) {
      if (badValue(model.transp[i][j], true)) failValue(ctx, model.transp[i][j], i, "transp[%d][%d]", i, j);
    }
  }
}


// The shortest model definition, x ""<BEGINHMM> <TRANSP> 2 2 0 0 0 0 <ENDHMM>, and a separator:
// bytes / kMinModelTextBytes + 1 records hold every model that the bytes can hold, and no
// count can size the record array beyond that.
constexpr size_t kMinModelTextBytes = 45;

// The bytes C isspace accepts in the C locale, space and 9 to 13 (tab, newline, vertical tab, form
// feed, carriage return), compared as unsigned bytes.
bool isSpace(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u == ' ' || (u >= '\t' && u <= '\r');
}

// Models are counted by the lines that start with "~h", whatever their length.
size_t countModelLines(std::string_view bytes) {
  // Only line starts are tested, so "~h" inside a line does not count; for the lines ~o, ~h "a"
  // and ~h "b" the count is 2.
  size_t count = 0;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    if (end - p >= 2 && p[0] == '~' && p[1] == 'h') ++count;
    const char* lineEnd = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (lineEnd == nullptr) break;
    p = lineEnd + 1;
  }
  return count;
}

// The C scanner takes a leading '+', from_chars does not.
std::string_view withoutPlus(std::string_view token) {
  // A '+' alone, or followed by another sign, is kept, so that "+" and "+-1" still fail in
  // from_chars.
  if (token.size() > 1 && token[0] == '+' && token[1] != '+' && token[1] != '-') token.remove_prefix(1);
  return token;
}

bool parseInt(std::string_view token, int& value) {
  token = withoutPlus(token);
  long long wide = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), wide);
  if (end != token.data() + token.size()) return false;
  // Values beyond int are clamped, so "99999999999" reads as INT_MAX; beyond long long, the sign
  // picks the limit first. token is never empty, since scanToken returns at least one byte.
  if (ec == std::errc::result_out_of_range) wide = token[0] == '-' ? LLONG_MIN : LLONG_MAX;
  else if (ec != std::errc()) return false;
  value = static_cast<int>(std::clamp<long long>(wide, INT_MIN, INT_MAX));
  return true;
}

// Out of the float range, as the C scanner reads it: too large is infinite, too small zero.
float outOfRangeFloat(std::string_view token) {
  double wide = 0;
  bool tiny;
  // Reached only when the whole token matched, so any 'e' has an exponent after it. A value the
  // double holds is out of the float range either way: below 1 in size it underflowed, as "1e-50",
  // otherwise it overflowed, as "1e50".
  if (std::from_chars(token.data(), token.data() + token.size(), wide).ec == std::errc()) {
    tiny = std::fabs(wide) < 1;
  } else if (size_t e = token.find_first_of("eE"); e != std::string_view::npos) {
    tiny = token[e + 1] == '-';
  } else {
    tiny = token.substr(0, token.find('.')).find_first_not_of("+-0") == std::string_view::npos;
  }
  float magnitude = tiny ? 0.0f : INFINITY;
  return token[0] == '-' ? -magnitude : magnitude;
}

bool parseFloat(std::string_view token, float& value) {
  token = withoutPlus(token);
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (end != token.data() + token.size()) return false;
  if (ec == std::errc::result_out_of_range) value = outOfRangeFloat(token);
  else if (ec != std::errc()) return false;
  return true;
}

// Reads the model text token by token: read calls readHeader, then readModel once per model, which
// goes through readModelName, readState, readStream and readMixture; each step takes exactly the
// tokens it needs, so a missing or extra token makes a later check fail.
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
};

// Skips whitespace and returns the next run of non-space bytes, never empty; running out of bytes
// before a token is an unexpected end.
std::string_view macReader::scanToken() {
  while (m_pos < m_end && isSpace(*m_pos)) ++m_pos;
  if (m_pos == m_end) m_ctx.unexpectedEnd();
  const char* start = m_pos;
  while (m_pos < m_end && !isSpace(*m_pos)) ++m_pos;
  m_ctx.lastTokenCut = m_pos == m_end;
  return {start, static_cast<size_t>(m_pos - start)};
}

std::string_view macReader::takeToken() {
  m_last = scanToken();
  m_leftOver = false;
  return m_last;
}

// After a mixture without <GCONST>, the token read in its place is often the next header, such as
// "<STATE>" of the following state, and is taken from m_last instead of reading past it.
std::string_view macReader::takeHeaderToken(std::string_view keyword) {
  if (m_last == keyword) {
    m_leftOver = false;
    return m_last;
  }
  return takeToken();
}

std::string_view macReader::takeMixtureHeaderToken() {
  // A leftover token is returned whatever it is, so when a stream lists fewer <MIXTURE> blocks
  // than declared, readMixture sees the next header, returns false and leaves it for the header
  // reader.
  if (m_last == "<MIXTURE>" || m_leftOver) {
    m_leftOver = false;
    return m_last;
  }
  return takeToken();
}

void macReader::notANumber(std::string_view token) const {
  // At most 200 bytes of the token are printed, which keeps the message within the 512-byte buffer
  // of fail.
  m_ctx.fail("Error in reading \"%s\": \"%.*s\" is not a number at modelId=%d (line %d of %s)", m_ctx.fileName,
             static_cast<int>(std::min<size_t>(token.size(), 200)), token.data(), m_ctx.modelId, __LINE__,
             MACRO_SOURCE);
}

int macReader::takeInt() {
  std::string_view token = scanToken();
  int value;
  if (!parseInt(token, value)) notANumber(token);
  return value;
}

float macReader::takeFloat() {
  std::string_view token = scanToken();
  float value;
  if (!parseFloat(token, value)) notANumber(token);
  return value;
}

void macReader::readHeader() {
  takeToken();
  takeToken();
  m_streamNum = takeInt();
  checkStreamNum(m_ctx, m_streamNum);
  for (int k = 0; k < m_streamNum; ++k) {
    m_streamWidth[k] = takeInt();
    checkStreamWidth(m_ctx, k, m_streamWidth[k]);
  }
  // The keyword after the widths and the rest of its line become one string, leading blanks and
  // tabs dropped: "K" and "   a b\n" give "K a b". m_pos stops on the newline; without one, the
  // rest of the file is taken.
  std::string_view keyword = takeToken();
  const char* rest = m_pos;
  while (rest < m_end && (*rest == ' ' || *rest == '\t')) ++rest;
  const char* lineEnd = std::find(rest, m_end, '\n');
  m_vecSizeLine.assign(keyword);
  m_vecSizeLine += ' ';
  m_vecSizeLine.append(rest, lineEnd);
  m_pos = lineEnd;
}

void macReader::readModelName(hmmModel& model) {
  while (m_pos < m_end && isSpace(*m_pos)) ++m_pos;
  if (m_pos == m_end) m_ctx.unexpectedEnd();
  // The name is the bytes between this quote and the next one, spaces included, with no escapes.
  if (*m_pos != '"') {
    m_ctx.fail("Error in reading \"%s\": model name not in double quotes at modelId=%d (line %d of %s)",
               m_ctx.fileName, m_ctx.modelId, __LINE__, MACRO_SOURCE);
  }
  const char* start = m_pos + 1;
  const char* close = static_cast<const char*>(memchr(start, '"', static_cast<size_t>(m_end - start)));
  if (close == nullptr) m_ctx.unexpectedEnd();
  std::string_view name(start, static_cast<size_t>(close - start));
  m_ctx.lastTokenCut = false;
  checkModelName(m_ctx, name);
  // No terminator is copied: the zeroed record supplies it.
  memcpy(model.name, name.data(), name.size());
  m_pos = close + 1;
}

bool macReader::readMixture(hmmMixture& mix, int mixtureNum, int width) {
  // A stream of one mixture has no <MIXTURE> header and weight 1.
  if (mixtureNum >= 2) {
    if (takeMixtureHeaderToken() != "<MIXTURE>") return false;
    takeInt();
    mix.weight = takeFloat();
  } else {
    mix.weight = 1.0f;
  }
  std::string_view token = takeToken();
  if (token == "<RCLASS>") {
    takeInt();
    token = takeToken();
  }
  if (token != "<MEAN>") m_ctx.fail("Error: Cannot find \"<MEAN>\" (line %d of %s)", __LINE__, MACRO_SOURCE);
  int size = takeInt();
  // The declared size must be 13 whatever the stream's width, yet only width values follow: with
  // width 4, "<MEAN> 13" is followed by 4 numbers.
  if (size != MAX_PARAM_NUM) {
    m_ctx.fail("Error: MAX_PARAM_NUM = %d != %d! (line %d of %s)", MAX_PARAM_NUM, size, __LINE__, MACRO_SOURCE);
  }
  for (int e = 0; e < width; ++e) mix.mean[e] = takeFloat();
  token = takeToken();
  size = takeInt();
  if (size != MAX_PARAM_NUM) {
    m_ctx.fail("Error: MAX_PARAM_NUM = %d != %d! (line %d of %s)", MAX_PARAM_NUM, size, __LINE__, MACRO_SOURCE);
  }
  if (token != "<VARIANCE>") m_ctx.fail("Cannot find \"<VARIANCE>\" (line %d of %s)", __LINE__, MACRO_SOURCE);
  for (int e = 0; e < width; ++e) mix.var[e] = takeFloat();
  // <GCONST> is optional; without it gconst stays 0, and the token just read is kept as a leftover
  // for the next header reader.
  if (takeToken() == "<GCONST>") mix.gconst = takeFloat();
  else m_leftOver = true;
  return true;
}

void macReader::readStream(hmmStream& stream, int width, int stateId, const hmmModel& model) {
  if (m_streamNum > 1) {
    std::string_view token = takeHeaderToken("<STREAM>");
    int number = takeInt();
    if (token != "<STREAM>") {
      if (m_ctx.lastTokenCut) m_ctx.unexpectedEnd();
      // Printed on standard output before the error is raised; model.name ends inside the zeroed
      // record.
      printf("modelId=%d (%s), stateId=%d\n", m_ctx.modelId, model.name, stateId);
      m_ctx.fail("str1=%.*s, temp=%d, Cannot find \"<STREAM>\" (line %d of %s)", static_cast<int>(token.size()),
                 token.data(), number, __LINE__, MACRO_SOURCE);
    }
  }
  for (int m = 0; m < stream.mixtureNum; ++m) {
    if (!readMixture(stream.mixture[m], stream.mixtureNum, width)) break;
  }
}

void macReader::readState(hmmState& state, int stateId, const hmmModel& model) {
  takeHeaderToken("<STATE>");
  takeInt();
  std::string_view token = takeToken();
  // <NUMMIXES> lists a count per stream and is followed by a keyword and a number, both unchecked;
  // <SWEIGHTS> first means one mixture per stream. Either way, exactly streamNum stream weights
  // follow.
  if (token == "<NUMMIXES>") {
    for (int k = 0; k < m_streamNum; ++k) {
      state.stream[k].mixtureNum = takeInt();
      checkMixtureNum(m_ctx, state.stream[k].mixtureNum);
    }
    takeToken();
    takeInt();
  } else if (token == "<SWEIGHTS>") {
    for (int k = 0; k < m_streamNum; ++k) state.stream[k].mixtureNum = 1;
    takeInt();
  } else {
    m_ctx.fail("ERROR: fail to read <NUMMIXES> or <SWEIGHTS> at modelId = %d, stateId = %d (line %d of %s)",
               m_ctx.modelId, stateId, __LINE__, MACRO_SOURCE);
  }
  for (int k = 0; k < m_streamNum; ++k) state.streamWeight[k] = takeFloat();
  for (int k = 0; k < m_streamNum; ++k) readStream(state.stream[k], m_streamWidth[k], stateId, model);
}

void macReader::readModel(hmmModel& model) {
  takeToken();
  readModelName(model);
  std::string_view token = takeToken();
  if (token != "<BEGINHMM>") {
    m_ctx.fail("modelId=%d, str1=%.*s, Cannot find \"<BEGINHMM>\" (line %d of %s)", m_ctx.modelId,
               static_cast<int>(token.size()), token.data(), __LINE__, MACRO_SOURCE);
  }
  takeToken();
  model.stateNum = takeInt();
  checkStateNum(m_ctx, model.stateNum, 2);
  for (int s = 0; s < model.stateNum - 2; ++s) readState(model.state[s], s + 2, model);
  token = takeHeaderToken("<TRANSP>");
  takeInt();
  if (token != "<TRANSP>") m_ctx.fail("Error: Cannot find \"<TRANSP>\" (line %d of %s)", __LINE__, MACRO_SOURCE);
  for (int i = 0; i < model.stateNum; ++i) {
    for (int j = 0; j < model.stateNum; ++j) model.transp[i][j] = takeFloat();
  }
  if (takeToken() != "<ENDHMM>") {
    m_ctx.fail("Error: Not reading <ENDHMM>, modelId=%d (line %d of %s)", m_ctx.modelId, __LINE__, MACRO_SOURCE);
  }
  // The model ended with <ENDHMM>, so a value error is reported as such even when <ENDHMM> was the
  // last token of the file.
  m_ctx.lastTokenCut = false;
  checkModelValues(m_ctx, model, m_streamNum);
}

void macReader::read(macroClass& set) {
  size_t modelNum = countModelLines({m_pos, static_cast<size_t>(m_end - m_pos)});
  // A count the bytes cannot back does not size the array: 450 bytes claiming 100 "~h" lines get
  // min(100, 450 / 45 + 1) = 11 records, and model 11 then fails as an unexpected end before it is
  // indexed.
  const size_t capacity = std::min(modelNum, static_cast<size_t>(m_end - m_pos) / kMinModelTextBytes + 1);
  hmmModelArray models = allocateModels(capacity);
  readHeader();
  for (size_t i = 0; i < modelNum; ++i) {
    m_ctx.modelId = static_cast<int>(std::min<size_t>(i, INT_MAX));
    if (i == capacity) m_ctx.unexpectedEnd();  // the bytes cannot hold this model
    readModel(models[i]);
  }
  set.m_modelNum = static_cast<int>(modelNum);
  set.m_streamNum = m_streamNum;
  std::copy(std::begin(m_streamWidth), std::end(m_streamWidth), set.m_streamWidth);
  set.m_vecSizeLine = std::move(m_vecSizeLine);
  set.m_model = std::move(models);
}



// The byte ranges of a record that can hold values; the rest of a loaded record is zero. The
// header comes last, so that a visitor may clear each range as it goes.
template <class Visit>
void forEachValueRange(const hmmModel& model, int streamNum, Visit visit) {
  // For 5 states, 3 streams and 8 mixtures each: one transp range, 3 stream-weight ranges, 9
  // stream ranges of 4 + 8 * 112 = 900 bytes and the header, 14 calls in all. Counts are clamped,
  // so a count out of range cannot reach past the record.
  visit(offsetof(hmmModel, transp), sizeof model.transp);
  int states = std::clamp(model.stateNum - 2, 0, MAX_STATE_NUM);
  for (int s = 0; s < states; ++s) {
    size_t state = offsetof(hmmModel, state) + static_cast<size_t>(s) * sizeof(hmmState);
    visit(state, sizeof model.state[s].streamWeight);
    for (int k = 0; k < streamNum; ++k) {
      size_t mixtures = static_cast<size_t>(std::clamp(model.state[s].stream[k].mixtureNum, 0, MAX_MIXTURE_NUM));
      visit(state + offsetof(hmmState, stream) + static_cast<size_t>(k) * sizeof(hmmStream),
            offsetof(hmmStream, mixture) + mixtures * sizeof(hmmMixture));
    }
  }
  visit(0, offsetof(hmmModel, state));
}

// Copies only the bytes that hold values, so that the pages of empty mixture slots stay
// untouched, as they are after loading.
void moveModel(hmmModel& to, const hmmModel& from, int streamNum) {
  auto* target = reinterpret_cast<unsigned char*>(&to);
  auto* source = reinterpret_cast<const unsigned char*>(&from);
  // The target's own ranges are cleared first, by the target's counts, so nothing of the record it
  // held survives; to and from must be different records, or the clear would wipe the values
  // before the copy.
  forEachValueRange(to, streamNum, [&](size_t offset, size_t size) { memset(target + offset, 0, size); });
  forEachValueRange(from, streamNum, [&](size_t offset, size_t size) { memcpy(target + offset, source + offset, size); });
}

// Sorting an index permutation and then moving every record once, along the cycles of the
// permutation, costs about the same whatever the order of the file (a quicksort swapping
// 32 KB records would not) and needs no second array.
void macroClass::sortModels(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, m_modelNum - 1);
  if (first >= last) return;
  std::vector<int> source(static_cast<size_t>(last - first + 1));  // source[i]: the record for first + i
  std::iota(source.begin(), source.end(), first);
  std::stable_sort(source.begin(), source.end(), [this](int a, int b) { return modelName(a) < modelName(b); });
  std::unique_ptr<hmmModel> held;
  // For names c, a, b at 0, 1, 2, source is [1, 2, 0]: record 0 goes to held, 1 moves to 0, 2
  // moves to 1 and held lands in 2, giving a, b, c; starts 1 and 2 are then skipped as placed.
  for (int start = first; start <= last; ++start) {
    if (source[static_cast<size_t>(start - first)] == start) continue;
    // One zeroed spare record, made only when some record must move, serves every cycle.
    if (!held) held = std::make_unique<hmmModel>();
    moveModel(*held, m_model[start], m_streamNum);
    int to = start;
    for (;;) {
      int& from = source[static_cast<size_t>(to - first)];
      int next = from;
      // Setting the entry to its own index makes the later starts inside this cycle skip it.
      from = to;  // placed
      if (next == start) {
        moveModel(m_model[to], *held, m_streamNum);
        break;
      }
      moveModel(m_model[to], m_model[next], m_streamNum);
      to = next;
    }
  }
}

void macroClass::prepareModels() {
  for (int n = 0; n < m_modelNum; ++n) {
    hmmModel& model = m_model[n];
    for (int s = 0; s < model.stateNum - 2; ++s) {
      for (int k = 0; k < m_streamNum; ++k) {
        hmmStream& stream = model.state[s].stream[k];
        for (int m = 0; m < stream.mixtureNum; ++m) {
          hmmMixture& mix = stream.mixture[m];
          for (int e = 0; e < m_streamWidth[k]; ++e) {
            // Variances become their inverses, bounded both ways: a variance of 0 or less gives 1
            // / 1e-30 = 1e30, and one above 1e30 gives 1e-30.
            float inverse = 1.0f / std::max(mix.var[e], 1e-30f);
            mix.var[e] = std::max(inverse, 1e-30f);
          }
          // Weights, checked non-negative, become logarithms computed in double; a weight of 0
          // becomes -1e10 rather than minus infinity.
          mix.weight = mix.weight == 0 ? -1e10f : static_cast<float>(std::log(static_cast<double>(mix.weight)));
        }
      }
    }
    for (int i = 0; i < model.stateNum; ++i) {
      for (int j = 0; j < model.stateNum; ++j) {
        float& p = model.transp[i][j];
        // A transition of 0 is left at 0; any other, positive after checkModelValues, becomes its
        // logarithm.
        if (p != 0) p = static_cast<float>(std::log(static_cast<double>(p)));
      }
    }
  }
}

}  // namespace

// Reads the file, parses every model, sorts the records by name and converts them to log and
// inverse form; the set is freed on return, so only the model count is left. Reading and parsing
// errors leave as exceptions.
int loadMacro(const char* path) {
  macroClass set;
  std::string bytes = formerFileReadAll(path);
  macReader(bytes, path).read(set);
  set.sortModels(0, set.m_modelNum - 1);
  set.prepareModels();
  return set.m_modelNum;
}

}  // namespace formerMac
