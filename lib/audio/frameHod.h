#pragma once

// High-order-difference volume of each whole frame: the sum over the frame of
// |sum_i c(i) * x(j + i)|, c being the signed binomial row of the order (1 to 5):
// order 1 is -1, 1; order 2 is -1, 2, -1; and so on. 64-bit sums stored saturated to the int
// range; hod needs room for sampleNum2frameNum(waveLen, frameSize, overlap) values.
// Another order prints "Unsupported order!" and ends the process with status 1, but only when
// there is a frame to compute.
void frame2hod(const int* wave, int waveLen, int frameSize, int overlap, int* hod, int order);
