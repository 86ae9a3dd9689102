#pragma once
#include <functional>
#include <string>

#include "fatalError.h"
#include "fileSizeLimit.h"
#include "testSupport.h"

namespace testsupport {

// The text of the FatalError an action throws ("" without one) and what it wrote to standard
// output, without the "Saved error log" line of the fatal error.
struct fatalOutcome {
  std::string message;
  std::string out;
};

// Runs action with the error log sent to a scratch folder and standard output captured. For
// tests that link fatal_throw.
inline fatalOutcome fatalOutcomeOf(const std::function<void()>& action) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  StdoutCapture capture;
  fatalOutcome outcome;
  try {
    action();
  } catch (const FatalError& e) {
    outcome.message = e.what();
  }
  outcome.out = capture.finish();
  const std::string saved = "\nSaved error log at ";
  size_t at = outcome.out.find(saved);
  if (at != std::string::npos) outcome.out.erase(at, outcome.out.find("...\n", at) + 4 - at);
  return outcome;
}

// The text of the FatalError an action throws; "" when it returns normally.
inline std::string fatalMessage(const std::function<void()>& action) { return fatalOutcomeOf(action).message; }
inline std::string fatalMessageOf(const std::function<void()>& action) { return fatalMessage(action); }

// fatalMessage of an action whose files are at most bytes long: a full disk.
inline std::string fatalMessageOnAFullDisk(rlim_t bytes, const std::function<void()>& action) {
  FileSizeLimit limit(bytes);
  return fatalMessage(action);
}

// Source line numbers move with the code: the digits after each "(line ", "(line=" and
// "at line " become '#'.
inline std::string withLineNumbersMasked(std::string text) {
  for (std::string mark : {"(line ", "(line=", "at line "}) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
      size_t digits = at + mark.size();
      size_t end = digits;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      if (end > digits) text.replace(digits, end - digits, "#");
    }
  }
  return text;
}

}  // namespace testsupport
