/*
 * Helpers for the tool's tests: running the built program, building the expected WAVE header,
 * converting between 16-bit bytes and values, and expanding mu-law codes through audioFile.
 */
#include "toolSupport.h"

#include "audioFile.h"
#include "riffBuilder.h"

using namespace testsupport;

ProcessResult runTagAudioDumpProcess(const std::vector<std::string>& args, const std::string& dir) {
  // The program path comes from the build as TAGAUDIODUMP_PATH and becomes argv[0].
  std::vector<std::string> argv = {TAGAUDIODUMP_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, dir);
}

std::string waveHeader(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align,
                       uint32_t dataBytes) {
  // The RIFF size is the 38 header bytes after it plus the data, plus a pad byte when the data
  // length is odd, so 1536 data bytes give 1574. The byte rate is rate times align.
  return "RIFF" + le32(38 + dataBytes + dataBytes % 2) + "WAVE" + "fmt " + le32(18) + le16(tag) + le16(channels) +
         le32(rate) + le32(rate * align) + le16(align) + le16(bits) + le16(0) + "data" + le32(dataBytes);
}

std::vector<int> s16Values(const std::string& bytes) {
  std::vector<int> values(bytes.size() / 2);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  // Each pair is read low byte first and cast to int16_t for the sign; a trailing odd byte is
  // dropped.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
  return values;
}

std::string s16Bytes(const std::vector<int>& values) {
  std::string bytes;
  for (int v : values) bytes += le16(static_cast<uint16_t>(v));
  return bytes;
}

std::vector<int> expandMuLaw(const std::vector<unsigned char>& codes) {
  audioFile wave(1, 8000, 8);
  wave.setRawData(reinterpret_cast<const char*>(codes.data()), static_cast<int>(codes.size()));
  wave.muLaw2pcm();
  std::vector<int> values(codes.size());
  // Trimmed to the count that getData reports.
  values.resize(static_cast<size_t>(wave.getData(values.data(), static_cast<int>(values.size()))));
  return values;
}
