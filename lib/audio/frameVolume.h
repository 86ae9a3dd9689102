#pragma once

// Volume of each whole frame of a wave (frame geometry as in frameGeometry.h), by method:
//   1  sum of |x - m| around the frame's integer median m (mean of the two middle values,
//      truncated toward zero, for an even frame size)
//   2  sum of (x - mean)^2 around the frame's integer mean
//   3  ln of the method-2 value
// volume needs room for sampleNum2frameNum(waveLen, frameSize, overlap) values.
// Another method is fatal before any frame is computed.
//
// int form: 64-bit sums stored saturated to the int range; method 3 is truncated toward zero
// and a zero sum stores INT32_MIN.
void frame2volume(const int* wave, int waveLen, int frameSize, int overlap, int* volume, int method);
// float form: each term is formed in double and added to a float sum in sample order;
// method 3 of a zero sum gives -1e10.
void frame2volume(const int* wave, int waveLen, int frameSize, int overlap, float* volume, int method);
