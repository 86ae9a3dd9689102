#include "oldConsole.h"

#include <chrono>
#include <cstdio>
#include <thread>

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
  fflush(stdout);
  return getchar();
}

long long waitSeconds(double n) {
  using clock = std::chrono::steady_clock;
  using milliseconds = std::chrono::duration<double, std::milli>;
  // steady_clock counts from a fixed point (boot), unlike clock(), which counts CPU time here.
  const clock::time_point start = clock::now();
  const double wanted = 1000 * n;
  clock::time_point now = start;
  // Short sleeps instead of spinning; the comparison also ends the wait for NaN.
  while (milliseconds(now - start).count() < wanted) {
    double left = wanted - milliseconds(now - start).count();
    std::this_thread::sleep_for(milliseconds(left < 1 ? left : 1));
    now = clock::now();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

}  // namespace oldUtility
