/*
 * Estimates a noise power spectrum from the leading frames, subtracts it bin by bin from each
 * frame's spectrum (floored at zero), rebuilds each frame from its own phase, and overlap-adds the
 * rounded real parts into an int buffer.
 */
#include "specSubtraction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fatalError.h"
#include "fft.h"
#include "numberUtil.h"

namespace {

std::vector<float> hammingWindow(int n) {
  std::vector<float> w(n);
  for (int i = 0; i < n; ++i) w[i] = static_cast<float>(0.54 - 0.46 * std::cos(2 * M_PI * i / (n - 1)));
  return w;
}

void windowedFrame(const int* x, const std::vector<float>& window, std::vector<complexFloat>& frame) {
  for (size_t i = 0; i < window.size(); ++i) frame[i] = {static_cast<float>(x[i]) * window[i], 0};
}

}  // namespace

std::vector<int> specSubtraction(const std::vector<int>& samples, int sampleRate) {
  // Example: 16000 Hz gives n = 512, overlap 307 and hop 205; 8000 Hz gives 256, 153 and 103.
  int n = static_cast<int>(sampleRate * 0.032);
  if (!isPowerOfTwo(n)) {
    fatalErrorf("Spectral subtraction needs a power-of-two frame length (sample rate %d gives %d)", sampleRate, n);
  }
  int overlap = static_cast<int>(n * 0.6);
  int hop = n - overlap;
  // Example: 16000 samples at 16000 Hz give (16000 - 307) / 205 = 76 frames, the last ending at
  // sample 15886.
  int frameNum = (static_cast<int>(samples.size()) - overlap) / hop;
  if (frameNum < 1) return samples;
  // Never more noise frames than frames, so short input is not read past its end.
  int noiseFrameNum = std::min(static_cast<int>((sampleRate * 0.25 - overlap) / hop), frameNum);

  fftPlan plan(n);
  std::vector<float> window = hammingWindow(n);
  std::vector<complexFloat> frame(n);
  std::vector<float> noise(n, 0.0f);
  for (int f = 0; f < noiseFrameNum; ++f) {
    windowedFrame(samples.data() + static_cast<int64_t>(f) * hop, window, frame);
    plan.forward(frame.data());
    for (int k = 0; k < n; ++k) noise[k] += frame[k].re * frame[k].re + frame[k].im * frame[k].im;
  }
  for (float& v : noise) v /= noiseFrameNum;

  // Ends exactly where the last frame ends: 307 + 205 * 76 = 15887 in the example above.
  std::vector<int> out(static_cast<size_t>(overlap) + static_cast<size_t>(hop) * frameNum, 0);
  for (int j = 0; j < frameNum; ++j) {
    size_t start = static_cast<size_t>(j) * hop;
    windowedFrame(samples.data() + start, window, frame);
    plan.forward(frame.data());
    for (int k = 0; k < n; ++k) {
      float phase = std::atan2(frame[k].im, frame[k].re);
      float power = frame[k].re * frame[k].re + frame[k].im * frame[k].im - noise[k];
      if (power < 0) power = 0;
      float magnitude = std::sqrt(power);
      frame[k] = {magnitude * std::cos(phase), magnitude * std::sin(phase)};
    }
    plan.inverse(frame.data(), true);
    // Overlapping frames are summed sample by sample, each frame's real part rounded to int.
    for (int i = 0; i < n; ++i) out[start + i] += roundFloat(frame[i].re);
  }
  return out;
}
