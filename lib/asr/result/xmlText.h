#pragma once
// Texts as element content of the XML result: the document stays well-formed whatever bytes a
// text holds, and valid text keeps its bytes.
#include <string>
#include <string_view>

enum class xmlEncoding { utf8, big5 };

// Appends text with '&', '<' and '>' as entities, LF and CR as character references, and every
// byte that cannot stand in a document of this encoding as "&#xFFFD;": control bytes other than
// TAB, LF and CR; in UTF-8 each maximal ill-formed subpart and U+FFFE, U+FFFF; in big5 each byte
// of 0x80 or above that does not start a pair the C library converts from BIG5.
void xmlEscapeAppend(std::string_view text, xmlEncoding encoding, std::string& out);

// Characters of a text item: a byte of 128 or above takes the byte after it along (if any).
int big5CharCount(std::string_view text);
