#pragma once
// The longest recording a run prepares, judged from what a reader knows before it copies or
// resamples the samples.
#include <cstdint>

// One hour at 16000 Hz: far beyond one utterance (the search takes at most 400 s), with room
// for the end-point detection of long files.
constexpr int64_t kMaxSamplesAt16k = 57600000;

// The sample count at 16000 Hz of count samples (one channel) at rate (> 0), as the resampling
// of the preparation makes it.
int64_t samplesAt16kHz(int64_t count, int64_t rate);

// False when count samples at rate (> 0) pass kMaxSamplesAt16k at 16000 Hz; a rate of 0 or
// less gives no length to judge.
bool recordingFits(int64_t count, int64_t rate);
// Fatal "Recording <file> too long: ..." with the duration and the limit, unless recordingFits.
void refuseOverlongRecording(const char* fileName, int64_t count, int64_t rate);
