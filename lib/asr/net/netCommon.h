#pragma once
// What the net readers and writers share: the source name of their messages, the null
// spellings and whole-integer fields.
#include <string_view>

extern const char* const NET_SOURCE;  // the source position named in messages

// Exactly "!NULL", "!Null" or "!null"; other spellings are words.
bool isNullWord(std::string_view word);

// A whole decimal int (a minus sign allowed); false for anything else, also for overflow.
bool parseWholeInt(std::string_view text, int& value);
