#pragma once
#include <string>
#include <vector>

#include "mlf.h"
#include "recogParam.h"

namespace testsupport {

// A recording after the preparation, or the fatal error that ended it.
struct Prepared {
  std::vector<int> samples;
  int rate = 0, bits = 0, channels = 0;
  std::string out;    // what it printed (with the "Saved error log" line of a fatal error)
  std::string fatal;  // the text of the fatal error; "" when none
  recogParam param;
  mlfClass result;
};

// The preparation of the samples, with stdout captured and error logs kept out of the way.
Prepared prepare(std::vector<int> samples, int rate, int bits, int channels, const recogParam& param = {});
// The recording read by audioRead, then prepared as the run's wavFile.
Prepared prepareFile(const std::string& path, const recogParam& param = {});

}  // namespace testsupport
