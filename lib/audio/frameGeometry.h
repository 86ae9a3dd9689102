#pragma once

// Frames of frameSize samples, neighbours sharing overlap samples: the hop is
// frameSize - overlap and frame i starts at sample i * hop.

// Whole frames in sampleNum samples; a count below 1 means none. A hop <= 0 gives 0.
int sampleNum2frameNum(int sampleNum, int frameSize, int overlap);
// The centre sample of a frame.
int frameIndex2sampleIndex(int frameIndex, int frameSize, int overlap);
// The frame whose centre is nearest to the sample, never below 0 (0 for a hop <= 0).
int sampleIndex2frameIndex(int sampleIndex, int frameSize, int overlap);
