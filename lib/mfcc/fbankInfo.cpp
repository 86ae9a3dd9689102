#include "fbankInfo.h"

#include <algorithm>
#include <cmath>

namespace {

double mel(double hertzOver700) { return 1127.0 * std::log(1.0 + hertzOver700); }

// The smallest power of two that holds the frame, at least 2.
int fftSizeOf(int frameSize) {
  int n = 2;
  while (n < frameSize) n *= 2;
  return n;
}

}  // namespace

fbankBand fbankBandOf(int frameSize, int sampPeriod, const melConfig& config) {
  const int fftN = fftSizeOf(frameSize);
  const int lines = fftN / 2;
  // Seconds per sample times N: a frequency times this is a line offset.
  const double hertzToLines = sampPeriod * 1.0e-7 * fftN;
  fbankBand band{2, lines};
  if (config.loFreq >= 0) {
    // Clamped in double so that a huge LOFREQ converts to int safely.
    band.klo = static_cast<int>(std::clamp(config.loFreq * hertzToLines + 2.5, 2.0, lines + 1.0));
  }
  if (config.hiFreq >= 0) {
    band.khi = static_cast<int>(std::min(config.hiFreq * hertzToLines + 0.5, static_cast<double>(lines)));
  }
  return band;
}

fbankInfo fbankCreate(int frameSize, int sampPeriod, const melConfig& config) {
  fbankInfo fb;
  fb.frameSize = frameSize;
  fb.numChans = config.numChans;
  fb.sampPeriod = sampPeriod;
  fb.usePower = config.usePower;
  fb.fftN = fftSizeOf(frameSize);
  const int lines = fb.fftN / 2;
  const int M = fb.numChans;
  fb.fres = static_cast<float>(1.0e7 / (static_cast<double>(sampPeriod) * fb.fftN * 700.0));
  const fbankBand band = fbankBandOf(frameSize, sampPeriod, config);
  fb.klo = band.klo;
  fb.khi = band.khi;
  const double mlo = config.loFreq >= 0 ? mel(config.loFreq / 700.0) : 0;
  const double mhi = config.hiFreq >= 0 ? mel(config.hiFreq / 700.0) : mel(lines * static_cast<double>(fb.fres));

  fb.cf.assign(M + 2, 0.0f);
  for (int c = 1; c <= M + 1; ++c) fb.cf[c] = static_cast<float>(mlo + (static_cast<double>(c) / (M + 1)) * (mhi - mlo));

  fb.loChan.assign(lines + 1, -1);
  fb.loWt.assign(lines + 1, 0.0f);
  int chan = 1;
  for (int k = fb.klo; k <= fb.khi; ++k) {
    double m = mel((k - 1) * static_cast<double>(fb.fres));
    while (chan <= M + 1 && fb.cf[chan] < m) ++chan;
    const int lower = chan - 1;
    if (lower > M) {
      // Above the top centre, which only float rounding of a very long frame allows: no weight.
      fb.loChan[k] = static_cast<int16_t>(M);
      continue;
    }
    double upper = fb.cf[lower + 1];
    double below = lower > 0 ? fb.cf[lower] : mlo;
    fb.loChan[k] = static_cast<int16_t>(lower);
    fb.loWt[k] = static_cast<float>((upper - m) / (upper - below));
  }
  fb.x.assign(fb.fftN, 0.0f);
  return fb;
}

void fbankAccumulate(const fbankInfo& fb, float* chans) {
  const float* x = fb.x.data();
  const int M = fb.numChans;
  for (int k = fb.klo; k <= fb.khi; ++k) {
    float re = x[2 * (k - 1)], im = x[2 * (k - 1) + 1];
    float a = re * re + im * im;
    if (!fb.usePower) a = std::sqrt(a);
    int c = fb.loChan[k];
    float g = fb.loWt[k] * a;
    if (c > 0) chans[c] += g;
    if (c < M) chans[c + 1] += a - g;
  }
}
