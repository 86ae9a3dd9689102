#pragma once
#include <cstdint>
#include <vector>

// Synthetic signals for tests and benchmarks. The noise comes from our own generator, since the
// standard distributions differ between standard libraries.
namespace testsupport {

// splitmix64: small, seedable, the same sequence everywhere.
class NoiseSource {
 public:
  explicit NoiseSource(uint64_t seed) : m_state(seed) {}
  uint64_t next();
  // Uniform in [0, 1).
  double uniform();
  // Standard normal, by Box-Muller.
  double gaussian();

 private:
  uint64_t m_state;
};

// frameSize samples per amplitude, alternating +a, -a (starting with +a): a frame whose
// median is 0 and whose method-1 volume is frameSize * a for an even frame size.
std::vector<int> alternatingFrames(const std::vector<int>& amplitudes, int frameSize);
// count samples of amplitude * sin(2 pi freq t), rounded half away from zero.
std::vector<int> tone(double freq, int rate, int count, double amplitude);
// Gaussian noise of the given standard deviation, rounded and clipped to 16 bits.
std::vector<int> gaussianNoise(int count, double sigma, uint64_t seed);
// Pink (1/f) noise of roughly the given peak level, 16-bit.
std::vector<int> pinkNoise(int count, double level, uint64_t seed);

}  // namespace testsupport
