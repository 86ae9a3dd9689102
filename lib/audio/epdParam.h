#pragma once

// End-point-detection parameters.
struct epdParam {
  int frameSize;             // samples per frame
  int overlap;               // samples shared by neighbouring frames
  int volRatio;              // epdByVol: the threshold lies 1/volRatio of the way from low to high
  int volHodRatio;           // the same for epdByVolHod
  int hodOrder;              // order of the high-order differences of epdByVolHod, 1 to 5
  float minSegDuration;      // seconds; a kept segment is longer than this
  float maxGapDuration;      // seconds; a gap beyond this lets a short last segment fall
  float minLastSegDuration;  // seconds; a last segment at most this long may fall
};

// The defaults for the sample rate fs: frames of fs / 62.5 samples (256 at 16000 Hz) without
// overlap, ratios 10, order 4, durations 0.05, 0.7 and 0.1 s.
void epdParamSet(int fs, epdParam& prm);
