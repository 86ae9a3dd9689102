#pragma once

// Refuses a frame geometry that would divide by zero or read outside the wave or the frame.
// Only method 1 takes lags past the frame, as sums without terms.
void checkPitchGeometry(int frameSize, int overlap, int pfLen, int method);
