#pragma once
// Trained models as a text macro file (mac).
#include <string>
#include <vector>

#include "modelTraining.h"

namespace testsupport {

// Writes the models in the given order, one Gaussian per stream and state, unit stream
// weights, GCONST = sum of log(2*pi*var) over each stream; lines end in CR LF. kind names the
// features in the vector-size line, for example "MFCC_0_D_A".
void writeMac(const std::string& path, const std::vector<TrainedModel>& models, const std::vector<int>& streamWidths,
              const std::string& kind);

}  // namespace testsupport
