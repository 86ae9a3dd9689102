/*
 * Times and prints pipeline steps using a steady clock, which changes to the system clock do not
 * move.
 */
#include "stopwatch.h"

#include <cstdarg>
#include <cstdio>

#include "standardStreams.h"

double Stopwatch::seconds() const {
  auto elapsed = std::chrono::steady_clock::now() - m_start;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 1000.0;
}

void Stopwatch::lap(const char* what) {
  printf("%4.3f sec: %s\n", seconds(), what);
  flushStandardOutput();
  restart();
}

void Stopwatch::lapf(const char* format, ...) {
  // The time is read before printing and restart follows the flush, so the printing itself is
  // counted in no lap.
  double elapsed = seconds();
  printf("%4.3f sec: ", elapsed);
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  printf("\n");
  flushStandardOutput();
  restart();
}
