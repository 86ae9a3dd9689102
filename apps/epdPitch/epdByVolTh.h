#pragma once
#include <vector>

namespace epdpitch {

// End-point parameters of the program.
struct epdVolThParam {
  int frameSize = 512;        // samples per frame
  int overlap = 192;          // samples shared by neighbouring frames (a hop of 20 ms)
  double volTh1Factor = 10;   // volTh1 = factor * the smallest volume, factor truncated
  double volTh2Factor = 20;   // the same for volTh2
};

struct volThresholds {
  int volTh1;  // a speech stretch extends over neighbours at or above this
  int volTh2;  // a frame at or above this is speech
};

// Volume of each whole frame: the sum of |x - m| around the frame's median m.
std::vector<int> frameVolumes(const int* wave, int waveLen, const epdVolThParam& prm);
// The thresholds from the smallest and largest volume: the factors times the smallest, lowered
// to a fraction of the largest when they are above a quarter of it, raised when below 1/128.
volThresholds volThresholdsOf(int minVolume, int maxVolume, const epdVolThParam& prm);
// 1 for a speech frame: at or above volTh2, then extended backward and forward over the frames
// at or above volTh1. A frame of volume 0 is never speech.
std::vector<unsigned char> speechFlags(const std::vector<int>& volumes, volThresholds th);
// The first and last frame of each speech stretch in frame order, whole pairs only, at most
// capacity entries; returns their number.
int speechEndPoints(const std::vector<unsigned char>& speech, int* epIndex, int capacity);

// All of the above on a wave, writing "volume.txt", "volTh1.txt" and "volTh2.txt" into the
// current folder; filesWritten becomes false when one of them could not be written.
int epdByVolTh(const int* wave, int waveLen, const epdVolThParam& prm, int* epIndex, int capacity,
               bool& filesWritten);

}  // namespace epdpitch
