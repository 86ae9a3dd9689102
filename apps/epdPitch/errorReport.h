#pragma once

namespace epdpitch {

// Prints on the error stream, after what standard output holds so far, so that a console that
// shows both keeps their order.
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace epdpitch
