#pragma once
#include <vector>

namespace epdpitch {

// Reads the WAVE file, finds its speech segments (writing "volume.txt", "volTh1.txt" and
// "volTh2.txt"), prints the weight, the end points and the segments' sample spans, and fills
// pitch with one value per frame (0 outside the segments). Returns the frame count, or -1 when
// the file cannot be read (pitch is then left alone). failed becomes true when the file cannot
// be read, when it holds less than one frame, or when an output could not be written.
int wavFile2pitch(std::vector<double>& pitch, const char* path, bool& failed);

}  // namespace epdpitch
