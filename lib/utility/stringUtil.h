#pragma once
#include <string>
#include <string_view>
#include <vector>

// White space is the six C-locale bytes; bytes 0x80-0xFF (Big5) never are.
void strTrim(std::string& s);
// The part of s without leading and trailing white space.
std::string_view strTrimmed(std::string_view s);
// The part of s without trailing white space.
std::string_view strTrimmedRight(std::string_view s);
// The part of s without the blanks and TABs at either end.
std::string_view withoutBlanksAround(std::string_view s);
// A value quoted as a string ("0.97" or '0.97') without its quotes; false for a quote at one end
// without its match at the other.
bool strUnquoted(std::string_view s, std::string_view& unquoted);
// Overwrites trailing blanks, TABs, CRs and LFs with zero bytes.
void cStrTrimRight(char* s);
// k delimiters give k+1 fields; an empty string gives none. append 0 clears fields first.
void strSplit(std::string_view s, char delimiter, std::vector<std::string>& fields, int append);
// Byte-wise 'A'-'Z' only: callers never pass Big5 text.
void strToLower(std::string& s);
// Left to right; replaced text is not searched again; an empty pattern changes nothing.
void strReplaceAll(std::string& s, const std::string& pattern, const std::string& replacement);
// The occurrences that strReplaceAll replaces: left to right, without overlaps; 0 for an empty pattern.
size_t strCountOccurrences(const std::string& s, const std::string& pattern);
// Indexes of the elements whose first occurrence of pattern sits where matchPos asks:
// 0 anywhere, 1 at the start, 2 at the end, 3 the whole element.
void strVecLinSearch(const std::vector<std::string>& elements, const std::string& pattern,
                     std::vector<int>& result, int matchPos);
void intVecJoin(const std::vector<int>& values, const char* separator, std::string& result);
void strVecJoin(const std::vector<std::string>& elements, const char* separator, std::string& result);
void strVecRemoveEmpty(std::vector<std::string>& elements);
// Sorted by unsigned bytes, duplicates removed.
void strVecSortUnique(std::vector<std::string>& elements);
// Every combination, joined with "-"; entries of the first list vary fastest.
void cartesianJoin(const std::vector<std::vector<std::string>>& lists, std::vector<std::string>& result);
