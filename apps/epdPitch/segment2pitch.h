#pragma once

#include "pitchParam.h"

namespace epdpitch {

// The pitch of every frame of one speech segment: pitch[t] for frame t of the segment's own
// frames. A segment of a single frame has no path and keeps its pitch.
void segment2pitch(const int* wave, int len, const pitchParam& prm, double* pitch);

}  // namespace epdpitch
