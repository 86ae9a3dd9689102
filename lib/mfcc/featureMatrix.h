#pragma once

// Operations over the feature rows of a whole utterance: frames rows of stride floats.

// The log energy in column col becomes 1 - eScale (max - max(e, floor)), with max the largest
// value of the column and floor max - silFloor ln(10) / 10. No frames: nothing to do.
void normEnergy(float* rows, int frames, int stride, int col, float silFloor, float eScale);

// Regression over count columns from srcCol into dstCol with half-width window (at least 1):
// d[t] = sum_th th (s[t+th] - s[t-th]) / (2 sum_th th^2), frames beyond the ends repeating the ends.
void addRegression(float* rows, int frames, int stride, int srcCol, int count, int dstCol, int window);

// Subtracts from each of count columns from firstCol its mean over the frames.
void subtractColumnMeans(float* rows, int frames, int stride, int firstCol, int count);
