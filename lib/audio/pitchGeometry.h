#pragma once

// Refuses a frame geometry that would divide by zero or read outside the wave or the frame.
// Only method 1 takes lags past the frame, as sums without terms.
void checkPitchGeometry(int frameSize, int overlap, int pfLen, int method);

// Refuses a frame or a pitch function longer than one second at the rate fs: the pitch functions
// of all frames are held at once, so a length from a broken file would take gigabytes.
void checkPitchLengths(int frameSize, int pfLen, int fs);
