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

 private:
  std::chrono::steady_clock::time_point m_start;
};
