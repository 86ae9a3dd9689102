#pragma once

// Refuses a frame geometry that would divide by zero or read outside the wave or the frame.
void checkPitchGeometry(int frameSize, int overlap, int pfLen);
