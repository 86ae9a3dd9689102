#include "pitchTestSupport.h"

#include "fatalError.h"
#include "testSupport.h"

namespace pitchtest {

fatalOutcome runCatchingFatal(const std::function<void()>& action) {
  testsupport::ScratchDir dir;
  testsupport::EnvGuard env;
  env.redirectTemp(dir.path());
  fatalOutcome outcome;
  testsupport::StdoutCapture out;
  try {
    action();
  } catch (const FatalError& e) {
    outcome.message = e.what();
  }
  outcome.printed = out.finish();
  return outcome;
}

std::string withoutLineNumber(std::string message) {
  const std::string mark = "(line ";
  size_t digits = message.find(mark);
  if (digits == std::string::npos) return message;
  digits += mark.size();
  size_t end = digits;
  while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
  return message.replace(digits, end - digits, "N");
}

ptParam defaultParam(int fs, int pfType) {
  ptParam prm;
  ptParamSet(prm, fs, 16, pfType, "");
  return prm;
}

}  // namespace pitchtest
