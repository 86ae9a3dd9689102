/*
 * Reads the clock through a process-wide hook when one is set, else through localtime_r on the
 * current time.
 */
#include "localTime.h"

namespace {
LocalTimeHook g_hook = nullptr;
}

bool localTimeNow(struct tm* out) {
  if (g_hook != nullptr) return g_hook(out);
  time_t now = time(nullptr);
  return localtime_r(&now, out) != nullptr;
}

LocalTimeHook setLocalTimeHook(LocalTimeHook hook) {
  LocalTimeHook old = g_hook;
  g_hook = hook;
  return old;
}
