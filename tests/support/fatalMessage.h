#pragma once
#include <functional>
#include <string>

#include "fatalError.h"
#include "testSupport.h"

namespace testsupport {

// Runs action with the error log sent to a scratch folder and standard output captured; returns
// the text of the FatalError it throws, or "(no fatal error)". For tests that link fatal_throw.
inline std::string fatalMessageOf(const std::function<void()>& action) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  StdoutCapture out;
  try {
    action();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "(no fatal error)";
}

}  // namespace testsupport
