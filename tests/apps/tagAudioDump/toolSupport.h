#pragma once
// Running the built tagAudioDump and reading the WAVE files it writes.
#include <string>
#include <vector>

#include "testSupport.h"

// Runs tagAudioDump with the arguments in the folder.
testsupport::ProcessResult runTagAudioDumpProcess(const std::vector<std::string>& args, const std::string& dir);

// The 46-byte header that the writer puts before PCM or mu-law data.
std::string waveHeader(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align,
                       uint32_t dataBytes);

// Signed 16-bit little-endian values of bytes.
std::vector<int> s16Values(const std::string& bytes);
std::string s16Bytes(const std::vector<int>& values);

// mu-law codes expanded by audioFile::muLaw2pcm.
std::vector<int> expandMuLaw(const std::vector<unsigned char>& codes);
