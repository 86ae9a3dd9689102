#pragma once
#include <string>

#include "fatalError.h"
#include "testSupport.h"

namespace testsupport {

// Runs f with the error log sent to a scratch folder and stdout captured, and returns the text
// of the FatalError it throws; "" when it returns normally.
template <class F>
std::string fatalMessage(F&& f) {
  ScratchDir dir;
  EnvGuard env;
  env.redirectTemp(dir.path());
  StdoutCapture out;
  try {
    f();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}

}  // namespace testsupport
