/*
 * Makes test fixtures by running sox and ffmpeg through runProcess and decodes the results back
 * into samples. On a nonzero exit status, runOrThrow and ffmpegDecodeTruncated throw
 * std::runtime_error with the tool's error text.
 */
#include "mediaTools.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "testSupport.h"

namespace testsupport {

void runOrThrow(const std::vector<std::string>& argv) {
  ProcessResult r = runProcess(argv);
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed (" + std::to_string(r.status) + "): " + r.err);
}

std::string makeSourceWave(const std::string& dir, const std::string& kind, double seconds) {
  std::string path = dir + "/" + kind + ".wav";
  // std::to_string writes the duration with six decimals.
  std::vector<std::string> argv = {"sox", "-n", "-r", "44100", "-c", "1", "-b", "16", path, "synth",
                                   std::to_string(seconds)};
  if (kind == "square") {
    argv.insert(argv.end(), {"square", "300"});
  } else {
    argv.insert(argv.end(), {"sine", "100-4000"});
  }
  runOrThrow(argv);
  return path;
}

std::string makeNellymoserFlv(const std::string& dir, const std::string& source, int rate) {
  // The directory is stripped and the name is cut at its first dot; "/t/sweep.wav" at 22050 gives
  // "/t/sweep_22050.flv".
  std::string base = source.substr(source.find_last_of('/') + 1);
  std::string path = dir + "/" + base.substr(0, base.find('.')) + "_" + std::to_string(rate) + ".flv";
  runOrThrow({"ffmpeg", "-v", "error", "-y", "-i", source, "-ar", std::to_string(rate), "-ac", "1", "-c:a",
              "nellymoser", path});
  return path;
}

std::vector<int> ffmpegDecodeTruncated(const std::string& path) {
  // Raw 32-bit little-endian floats come back on standard output.
  ProcessResult r = runProcess({"ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-"});
  if (r.status != 0) throw std::runtime_error("ffmpeg cannot decode " + path + ": " + r.err);
  std::vector<int> samples(r.out.size() / 4);
  for (size_t i = 0; i < samples.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(r.out.data() + 4 * i);
    // The bytes are assembled little-endian whatever the host order.
    uint32_t bits = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    float f;
    memcpy(&f, &bits, 4);
    double v = static_cast<double>(f) * 32768.0;
    // For example, 0.5 gives 16384, -0.00002 truncates to 0, and 1.0 gives 32768, which saturates
    // to 32767.
    samples[i] = v >= 32767 ? 32767 : v <= -32768 ? -32768 : static_cast<int>(std::trunc(v));
  }
  return samples;
}

}  // namespace testsupport
