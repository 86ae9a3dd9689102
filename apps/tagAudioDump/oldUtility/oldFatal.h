#pragma once
// The fatal texts of the tool's utility functions: the formatted text followed by
// " (line <line> of file ../../../utility/utility)".

namespace oldUtility {

[[noreturn]] void fatalAt(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace oldUtility
