/*
 * Provides the message helpers of the dictionary readers: a report of a malformed line that ends
 * the run, and warnings for words out of byte order and for repeated words. Each message names
 * DICT_SOURCE as the source position.
 */
#include "dictReading.h"

#include <string>

#include "fatalError.h"

const char* const DICT_SOURCE = "lib\\dict";

void wrongFormat(std::string_view line, size_t fieldNum, const char* name, int sourceLine) {
  fputs("line=", stdout);
  // Written with fwrite because a string_view need not end in a null byte.
  fwrite(line.data(), 1, line.size(), stdout);
  printf(" (line=%d, file=%s)\n", sourceLine, DICT_SOURCE);
  printf("token1.size()=%zu (line=%d, file=%s)\n", fieldNum, sourceLine, DICT_SOURCE);
  fatalErrorf("Wrong format of %s (line %d in %s)", name, sourceLine, DICT_SOURCE);
}

void warnOutOfOrder(const char* path, std::string_view word, std::string_view previous) {
  // The %.*s conversions take explicit int lengths, so the views are printed without needing
  // terminators.
  printf("Warning: %s is not in byte order: \"%.*s\" after \"%.*s\" (line %d in %s)\n", path,
         static_cast<int>(word.size()), word.data(), static_cast<int>(previous.size()), previous.data(),
         __LINE__, DICT_SOURCE);
}

void warnRepeatedWord(const char* path, std::string_view word, size_t times, const char* rule) {
  printf("Warning: %s holds \"%.*s\" %zu times: %s (line %d in %s)\n", path, static_cast<int>(word.size()),
         word.data(), times, rule, __LINE__, DICT_SOURCE);
}
