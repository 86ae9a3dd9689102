#pragma once
#include <cstdint>
#include <vector>

#include "melConfig.h"

// The mel filterbank of one analysis. Spectral line k (1..fftN/2) is DFT bin k-1; each line in
// klo..khi feeds its lower channel with weight loWt[k] and the channel above with 1 - loWt[k].
struct fbankInfo {
  int frameSize = 0;
  int numChans = 0;
  int sampPeriod = 0;   // 100 ns units
  int fftN = 0;         // smallest power of two >= frameSize (and >= 2)
  int klo = 0, khi = 0;  // the lines used
  bool usePower = false;
  float fres = 0;             // line spacing / 700 Hz, the step of the mel formula
  std::vector<float> cf;      // channel centres in mel, entries 1..numChans+1
  std::vector<int16_t> loChan;  // entries 1..fftN/2; -1 outside klo..khi, 0 below the first centre
  std::vector<float> loWt;    // entries 1..fftN/2
  std::vector<float> x;       // FFT work array of fftN floats
};

// The spectral lines klo..khi that LOFREQ and HIFREQ leave to the filterbank of a frame;
// none when klo > khi.
struct fbankBand {
  int klo = 0, khi = 0;
};

// frameSize at least 2, sampPeriod at least 1.
fbankBand fbankBandOf(int frameSize, int sampPeriod, const melConfig& config);

// frameSize at least 2, numChans 1..32767, sampPeriod at least 1.
fbankInfo fbankCreate(int frameSize, int sampPeriod, const melConfig& config);

// Adds the magnitude (or power) of the spectrum in x, as transformed by realFft, into
// chans[1..numChans], which the caller has zeroed.
void fbankAccumulate(const fbankInfo& fb, float* chans);
