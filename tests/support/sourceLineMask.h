#pragma once
// New messages name the source line they come from, which moves as the source is edited.
#include <cctype>
#include <string>

namespace testsupport {

// Each "(line <digits> of file" becomes "(line # of file".
inline std::string maskSourceLines(std::string text) {
  const std::string open = "(line ";
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const size_t digits = at + open.size();
    size_t end = digits;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end > digits && text.compare(end, 8, " of file") == 0) text.replace(digits, end - digits, "#");
  }
  return text;
}

}  // namespace testsupport
