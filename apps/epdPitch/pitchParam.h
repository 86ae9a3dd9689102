#pragma once

namespace epdpitch {

// Parameters of the pitch path. Pitches are semitones (69 = 440 Hz), lags shifts in samples.
struct pitchParam {
  int fs;                  // sample rate in Hz
  int nbits;               // bits per sample as the reader reports them
  int frameSize;           // samples per frame
  int overlap;             // samples shared by neighbouring frames
  float minPitch;          // 35
  float maxPitch;          // 80
  float minLag;            // fs / the frequency of maxPitch
  float maxLag;            // fs / the frequency of minPitch
  int ppcIndexDiffWeight;  // cost of a squared lag jump between neighbouring frames
  int amdfWeight;          // weight of the difference value, 1
};

void pitchParamInit(pitchParam& prm, int frameSize, int overlap, int fs, int nbits);
// Frames of 512 samples overlapping by 192.
void pitchParamInitDefault(pitchParam& prm, int fs, int nbits);

}  // namespace epdpitch
