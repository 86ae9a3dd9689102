#pragma once
// The fatal-error routine of tagAudioDump (fatalError.h) prints the message, logs it into the
// current folder and exits with status 1.

// The source name that the tool's utility messages give.
inline constexpr char kToolUtilitySource[] = "../../../utility/utility";

// Passes the message to fatalError as it is, never as a format.
[[noreturn]] void errorExit(const char* message);
