/*
 * Generates repeatable integer test signals: alternating-sign frames, a sine tone, and Gaussian
 * and pink noise. The noise comes from NoiseSource, a splitmix64 sequence whose outputs are turned
 * into uniform and normal doubles here, so a seed gives the same samples everywhere. The noise
 * functions round and clamp to 16 bits through clip16.
 */
#include "signalGenerators.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

int clip16(double v) {
  double r = std::round(v);
  // Rounds half away from zero, then clamps: 40000.4 gives 32767 and -1.5 gives -2.
  return static_cast<int>(std::clamp(r, -32768.0, 32767.0));
}

}  // namespace

uint64_t NoiseSource::next() {
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits times 2^-53 fill a double's significand exactly, giving [0, 1).
double NoiseSource::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double NoiseSource::gaussian() {
  double u1 = 1.0 - uniform();  // in (0, 1]: the logarithm stays finite
  double u2 = uniform();
  // Box-Muller: two uniform draws per normal value; the pair's second value is not used.
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

std::vector<int> alternatingFrames(const std::vector<int>& amplitudes, int frameSize) {
  std::vector<int> wave;
  wave.reserve(amplitudes.size() * static_cast<size_t>(frameSize));
  for (int a : amplitudes) {
    // Each frame starts again at +a: amplitudes {3} with frameSize 4 give 3, -3, 3, -3.
    for (int i = 0; i < frameSize; ++i) wave.push_back(i % 2 == 0 ? a : -a);
  }
  return wave;
}

std::vector<int> tone(double freq, int rate, int count, double amplitude) {
  std::vector<int> wave(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Sample i is at i / rate seconds; freq 1000 at rate 8000 repeats every 8 samples.
    wave[i] = static_cast<int>(std::round(amplitude * std::sin(2.0 * M_PI * freq * i / rate)));
  }
  return wave;
}

std::vector<int> gaussianNoise(int count, double sigma, uint64_t seed) {
  NoiseSource source(seed);
  std::vector<int> wave(static_cast<size_t>(count));
  for (int& v : wave) v = clip16(sigma * source.gaussian());
  return wave;
}

std::vector<int> pinkNoise(int count, double level, uint64_t seed) {
  // Paul Kellet's economy filter of white noise: within 0.5 dB of 1/f above 10 Hz at 44.1 kHz.
  NoiseSource source(seed);
  std::vector<int> wave(static_cast<size_t>(count));
  double b0 = 0, b1 = 0, b2 = 0;
  for (int& v : wave) {
    // Uniform white noise in [-1, 1).
    double white = 2.0 * source.uniform() - 1.0;
    // Three one-pole low-pass sections with different decays are summed with the white input to
    // tilt the spectrum; the 0.25 brings the sum towards the given level.
    b0 = 0.99765 * b0 + white * 0.0990460;
    b1 = 0.96300 * b1 + white * 0.2965164;
    b2 = 0.57000 * b2 + white * 1.0526913;
    v = clip16(level * 0.25 * (b0 + b1 + b2 + white * 0.1848));
  }
  return wave;
}

}  // namespace testsupport
