#pragma once
// Reading a recording into samples that keep the scale of their source: 0 to 255 for 8-bit
// WAVE files, signed 16-bit for the others; the channels of a WAVE file stay interleaved.
// Failures are fatal, except that a corrupt or non-Nellymoser FLV file ends the process
// (status 255).
#include <vector>

// Picks the reader by the last three characters of the name, case-sensitively: wav, WAV, wa1,
// WA1, wa2, WA2 read as WAVE, flv and FLV as FLV, raw and RAW as raw samples.
std::vector<int> audioRead(const char* fileName, int& sampleRate, int& bitsPerSample, int& channels);
// Whether audioRead takes the file as FLV.
bool isFlvName(const char* fileName);

// PCM (8 or 16 bits) and mu-law WAVE files; the bits and channels are the file's.
std::vector<int> wavRead(const char* fileName, int& sampleRate, int& bitsPerSample, int& channels);
// The Nellymoser audio of an FLV file: 16-bit values in one channel, with the bits its flags
// declare (8 or 16).
std::vector<int> flvRead(const char* fileName, int& sampleRate, int& bitsPerSample, int& channels);
// Headerless little-endian signed 16-bit samples; an odd last byte is ignored.
std::vector<int> rawRead(const char* fileName);
