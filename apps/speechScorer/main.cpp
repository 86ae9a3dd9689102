/*
 * Runs speechScorer with held standard streams, settling its exit status after output.
 */
#include "speechScorer.h"
#include "standardStreams.h"

int main(int argc, char** argv) {
  holdClosedStandardStreams();
  return exitStatusAfterOutput("speechScorer", runSpeechScorer(argc, argv, SPEECH_SCORER_MAX_ARGS), 2);
}
