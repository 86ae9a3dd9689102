#pragma once

// The whole of speechScorer's main; returns the exit status. maxArgs is 10, or 9 for the form
// without the inputLabFile argument.
int runSpeechScorer(int argc, char** argv, int maxArgs);
