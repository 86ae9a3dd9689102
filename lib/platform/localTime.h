#pragma once
#include <ctime>

// The local date and time, with a hook so tests can fix the clock.
using LocalTimeHook = bool (*)(struct tm* out);

// Fills out with the local time; false when the clock cannot be read.
bool localTimeNow(struct tm* out);

// Replaces the clock (null restores the real one). Returns the previous hook.
LocalTimeHook setLocalTimeHook(LocalTimeHook hook);
