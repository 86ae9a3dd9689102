/*
 * Defines the message source name, the three accepted null spellings and a whole-string integer
 * parse built on std::from_chars.
 */
#include "netCommon.h"

#include <charconv>

const char* const NET_SOURCE = "lib\\net";

bool isNullWord(std::string_view word) { return word == "!NULL" || word == "!Null" || word == "!null"; }

bool parseWholeInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}
