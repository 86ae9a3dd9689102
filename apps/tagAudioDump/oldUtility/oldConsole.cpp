#include "oldConsole.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "standardStreams.h"
#include "oldFatal.h"

namespace oldUtility {

void stdinReadLine(std::string& line) {
  constexpr size_t kMaxChars = 255;
  line.clear();
  while (line.size() < kMaxChars) {
    int c = getchar();
    if (c == EOF) break;
    if (c == '\r') {
      int next = getchar();
      if (next == '\n') c = '\n';
      else if (next != EOF) ungetc(next, stdin);
    }
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (line.empty()) fatalAt(9, "Error reading string");
}

int pauseForReturn() {
  printf("Hit RETURN to continue ...\n");
  flushStandardOutput();
  return getchar();
}

namespace {

// Whole milliseconds of steady_clock, which counts from a fixed point (boot); clock() counts
// CPU time here and would not advance while the wait sleeps.
long long clockMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

long long waitSeconds(double n) {
  const long long start = clockMilliseconds();
  const double wanted = 1000 * n;
  long long now = start;
  // Short sleeps instead of spinning; the comparison also ends the wait for NaN.
  while (static_cast<double>(now - start) < wanted) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    now = clockMilliseconds();
  }
  return now;
}

}  // namespace oldUtility
