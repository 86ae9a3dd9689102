#include "speechScorer.h"

int main(int argc, char** argv) { return runSpeechScorer(argc, argv, SPEECH_SCORER_MAX_ARGS); }
