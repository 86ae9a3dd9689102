/*
 * Makes a repeatable noisy speech signal and writes sample files by running espeak-ng and sox in a
 * ScratchDir that is removed on return. noisySpeech converts the spoken phrase to raw 16-bit mono
 * at the requested rate and repeats it to the wanted length. It then adds pink noise that sox
 * synthesises at exactly that many samples. Any tool exiting non-zero throws with its stderr.
 */
#include "speechFixture.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "byteOrder.h"
#include "testSupport.h"

namespace testsupport {

namespace {

void run(const std::vector<std::string>& argv) {
  ProcessResult r = runProcess(argv);
  // Later steps run only after a zero exit status.
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed: " + r.err);
}

std::vector<int> readInt16(const std::string& path) {
  std::string bytes = readFile(path);
  // Two bytes per sample, low first; an odd trailing byte is dropped.
  std::vector<int> samples(bytes.size() / 2);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // The int16_t cast gives the signed value: 0xFFFE becomes -2.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(readLe16(p + 2 * i));
  return samples;
}

// sox's description of headerless mono 16-bit samples.
std::vector<std::string> rawInt16(int sampleRate) {
  // sox applies format options to the file that follows them, so these flags describe an output
  // after an input file and an input before one.
  return {"-t", "raw", "-r", std::to_string(sampleRate), "-c", "1", "-b", "16", "-e", "signed"};
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

std::vector<int> noisySpeech(int sampleRate, double minSeconds) {
  ScratchDir dir;
  run({"espeak-ng", "-w", dir.file("speech.wav"), "one two three four"});
  // -R: the dither of the conversion repeats from call to call.
  run(joined(joined({"sox", "-R", dir.file("speech.wav")}, rawInt16(sampleRate)), {dir.file("speech.raw")}));
  std::vector<int> once = readInt16(dir.file("speech.raw"));
  if (once.empty()) throw std::runtime_error("espeak-ng gave no speech");

  std::vector<int> samples;
  while (samples.empty() || samples.size() < minSeconds * sampleRate) samples.insert(samples.end(), once.begin(), once.end());

  // The "s" suffix makes sox read the length as a sample count.
  const std::string length = std::to_string(samples.size()) + "s";
  // The generator's own rate is set too, or sox counts the length at 48 kHz and resamples.
  run(joined(joined({"sox", "-R", "-r", std::to_string(sampleRate), "-n"}, rawInt16(sampleRate)),
             {dir.file("noise.raw"), "synth", length, "pinknoise", "vol", "0.01"}));
  std::vector<int> hiss = readInt16(dir.file("noise.raw"));
  // The noise is added sample by sample, so its count must match.
  if (hiss.size() != samples.size()) throw std::runtime_error("sox made " + std::to_string(hiss.size()) + " noise samples");
  for (size_t i = 0; i < samples.size(); ++i) {
    // The sum is clamped back into 16 bits.
    samples[i] = std::clamp(samples[i] + hiss[i], -32768, 32767);
  }
  return samples;
}

void writeInt32(const std::string& path, const std::vector<int>& samples) {
  std::string bytes;
  bytes.reserve(samples.size() * 4);
  // Negative samples keep their two's-complement pattern: -1 gives FF FF FF FF.
  for (int s : samples) appendLe32(bytes, static_cast<uint32_t>(s));
  writeFile(path, bytes);
}

void writeWave16(const std::string& path, const std::vector<int>& samples, int sampleRate) {
  ScratchDir dir;
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  // Clamped before the cast, so 40000 is written as 32767 instead of wrapping.
  for (int s : samples) appendLe16(bytes, static_cast<uint16_t>(std::clamp(s, -32768, 32767)));
  writeFile(dir.file("in.raw"), bytes);
  // sox reads the raw samples and picks the output format from the path's extension.
  run(joined(joined({"sox"}, rawInt16(sampleRate)), {dir.file("in.raw"), path}));
}

}  // namespace testsupport
