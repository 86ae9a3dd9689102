/*
 * Runs the built epdPitch in a folder and reads back what it left. runEpdPitch collects the
 * process result and each expected output file, sawtoothBursts builds test audio, and fields
 * splits output text on whitespace.
 */
#include "epdPitchRun.h"

#include <sstream>
#include <sys/stat.h>

namespace epdpitchtest {

programRun runEpdPitch(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {EPDPITCH_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  programRun run;
  run.process = testsupport::runProcess(argv, dir);
  for (const char* name : outputNames) {
    struct stat st;
    const std::string path = dir + "/" + name;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      run.files[name] = testsupport::readFile(path);
    } else {
      run.files[name] = std::nullopt;
    }
  }
  return run;
}

int burstFirstFrame(int k) { return 5 + 30 * k; }
int burstLastFrame(int k) { return burstFirstFrame(k) + 19; }

std::vector<int> sawtoothBursts(int count) {
  // Five frames past the start frame of a burst count would have, plus 192 so the last 512-sample
  // frame is whole; count 1 gives 320 * 40 + 192 = 12992 samples.
  std::vector<int> wave(320 * (burstFirstFrame(count) + 5) + 192, 0);
  for (int k = 0; k < count; ++k) {
    // Fills through the last sample of frame burstLastFrame(k); (i % 80 - 40) * 500 ramps from
    // -20000 to 19500 every 80 samples.
    for (int i = 320 * burstFirstFrame(k); i <= 320 * burstLastFrame(k) + 511; ++i) wave[i] = (i % 80 - 40) * 500;
  }
  return wave;
}

std::vector<std::string> fields(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> values;
  for (std::string v; in >> v;) values.push_back(v);
  return values;
}

}  // namespace epdpitchtest
