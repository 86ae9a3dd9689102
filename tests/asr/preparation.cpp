/*
 * Runs recogTaskClass's wavePreprocess on a recording, with stdout captured and the temp directory
 * pointed at a scratch directory, and keeps the text of a FatalError on the result instead of
 * letting it escape. prepareFile reads the file first and sets its path as wavFile.
 */
#include "preparation.h"

#include "audioRead.h"
#include "fatalError.h"
#include "recogTask.h"
#include "testSupport.h"

namespace testsupport {

Prepared prepare(std::vector<int> samples, int rate, int bits, int channels, const recogParam& param) {
  Prepared p;
  p.samples = std::move(samples);
  p.rate = rate;
  p.bits = bits;
  p.channels = channels;
  p.param = param;
  ScratchDir temp;
  EnvGuard env;
  env.redirectTemp(temp.path());
  StdoutCapture out;
  try {
    recogTaskClass().wavePreprocess(p.samples, p.rate, p.bits, p.channels, p.param, p.result);
  } catch (const FatalError& e) {
    p.fatal = e.what();
  }
  // finish runs after the try, so the output printed before a fatal error is kept too.
  p.out = out.finish();
  return p;
}

Prepared prepareFile(const std::string& path, const recogParam& param) {
  int rate = 0, bits = 0, channels = 0;
  std::vector<int> samples = audioRead(path.c_str(), rate, bits, channels);
  recogParam named = param;
  named.wavFile = path;
  return prepare(std::move(samples), rate, bits, channels, named);
}

}  // namespace testsupport
