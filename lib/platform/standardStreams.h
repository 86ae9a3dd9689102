#pragma once
// Guards of a program's standard streams, so that a lost report is not taken for a success.

// Takes each of descriptors 0, 1 and 2 that is closed with /dev/null opened for reading only:
// no file the program opens later becomes its standard output, and writing there fails.
void holdClosedStandardStreams();

// The exit status of a program that ends with status, once standard output has been flushed.
// When anything written to it was lost, a message on standard error, and failureStatus in place
// of a status 0.
int exitStatusAfterOutput(const char* program, int status, int failureStatus);
