#pragma once
#include <functional>
#include <string>

#include "pitch.h"

namespace pitchtest {

// Result of an action that may end in a fatal error: its message ("" when none) and everything
// printed on standard output (the error-log line included).
struct fatalOutcome {
  std::string message;
  std::string printed;
};
// Runs the action with the error log redirected into a scratch folder.
fatalOutcome runCatchingFatal(const std::function<void()>& action);

// The message with the digits after "(line " replaced by N, for messages that name __LINE__.
std::string withoutLineNumber(std::string message);

// The defaults of ptParamSet for a rate and type, without a file.
ptParam defaultParam(int fs, int pfType);

}  // namespace pitchtest
