#pragma once
#include <chrono>

// Wall-clock timing of pipeline steps, printed as "%4.3f sec: <what>".
class Stopwatch {
 public:
  Stopwatch() : m_start(std::chrono::steady_clock::now()) {}
  void restart() { m_start = std::chrono::steady_clock::now(); }
  // Whole milliseconds since the start, in seconds.
  double seconds() const;
  // Prints the elapsed time with its label and restarts.
  void lap(const char* what);
  // lap with a printf-style label.
  void lapf(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  std::chrono::steady_clock::time_point m_start;
};
