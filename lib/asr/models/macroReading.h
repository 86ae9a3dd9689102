#pragma once
// What the mac and macb readers share: the record array, the record limits, the values that
// would turn into NaN, and one wording for each failure.
#include <string_view>

#include "macro.h"

extern const char* const MACRO_SOURCE;  // the source position named in messages

// The reader's place in a file, for its messages.
struct macroReadContext {
  const char* fileName;
  int modelId = 0;  // the model being read, counted from 0 in file order
  // Set by the text reader while its last token runs into the end of the bytes: a complaint
  // about such a token means that the file was cut, and is reported as its early end.
  bool lastTokenCut = false;

  [[noreturn]] void unexpectedEnd() const;
  // Formats and raises a fatal error, or the early end when the last token was cut.
  [[noreturn]] void fail(const char* format, ...) const __attribute__((format(printf, 2, 3)));
};

void checkStreamNum(const macroReadContext& ctx, int streamNum);
void checkStreamWidth(const macroReadContext& ctx, int stream, int width);
// Below 2 a model has no emitting states; lowest is what the format can hold.
void checkStateNum(const macroReadContext& ctx, int stateNum, int lowest);
// Only the cap of the record: a count of 0 or less gives a stream without mixtures.
void checkMixtureNum(const macroReadContext& ctx, int mixtureNum);
// The name as found (in macb the whole field when it holds no zero byte).
void checkModelName(const macroReadContext& ctx, std::string_view name);
// Every stored number finite; mixture weights and transition probabilities not negative.
void checkModelValues(const macroReadContext& ctx, const hmmModel& model, int streamNum);

// count zero-filled records (none for 0); std::bad_alloc when memory runs out.
hmmModelArray allocateModels(size_t count);
