#include "runTagAudioDump.h"

int main(int argc, char** argv) { return runTagAudioDump(argc, argv); }
