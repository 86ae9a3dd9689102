#pragma once
#include <string>
#include <vector>

namespace testsupport {

// "one two three four" spoken by espeak-ng, resampled by sox to sampleRate and repeated until it
// lasts at least minSeconds, plus low-level pink noise from sox's seeded generator (about 40 dB
// below the speech). The same call gives the same samples. Needs espeak-ng and sox.
std::vector<int> noisySpeech(int sampleRate, double minSeconds = 0);

// Mono 16-bit PCM, through sox; values beyond 16 bits are clipped.
void writeWave16(const std::string& path, const std::vector<int>& samples, int sampleRate);

// Little-endian int32 values, one per sample.
void writeInt32(const std::string& path, const std::vector<int>& samples);

}  // namespace testsupport
