#pragma once
// Guards of a program's standard streams, so that a lost report is not taken for a success.

// Takes each of descriptors 0, 1 and 2 that is closed with /dev/null opened for reading only:
// no file the program opens later becomes its standard output, and writing there fails.
void holdClosedStandardStreams();

// Flushes standard output. The reason of the first failure is kept for exitStatusAfterOutput: a
// failed flush leaves nothing to write, so a later one cannot give it. False when this one failed.
bool flushStandardOutput();

// The exit status of a program that ends with status, once standard output has been flushed.
// When anything written to it was lost, a message on standard error with the reason of the first
// failed flush, and failureStatus in place of a status 0.
int exitStatusAfterOutput(const char* program, int status, int failureStatus);
