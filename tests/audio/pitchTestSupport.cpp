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

ptParam defaultParam(int fs, int pfType) {
  ptParam prm;
  ptParamSet(prm, fs, 16, pfType, "");
  return prm;
}

}  // namespace pitchtest
