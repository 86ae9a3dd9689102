#pragma once

// The whole of tagAudioDump: converts the FLV file argv[1] into the WAVE file argv[2].
// Returns the exit status: 0 written, 1 not written, -1 bad arguments or no samples.
int runTagAudioDump(int argc, char** argv);
