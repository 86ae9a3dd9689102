#pragma once
#include <vector>

// Removes stationary noise: the power spectrum of the first quarter second is subtracted from
// that of every Hamming-windowed frame (frames of 32 ms overlapping by 60 percent), each frame
// keeps its phase, and the frames are added up again without a synthesis window, which leaves
// the level about 1.35 times higher. Samples after the last whole frame are dropped. Input
// without a whole frame comes back unchanged; a sample rate whose frame length
// int(rate * 0.032) is not a power of two is fatal.
std::vector<int> specSubtraction(const std::vector<int>& samples, int sampleRate);
