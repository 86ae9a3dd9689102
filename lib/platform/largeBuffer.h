#pragma once
#include <cstddef>

// Asks the system to back the large, not yet touched buffer with huge pages where it can:
// filling tens of megabytes page by page costs more than the work done on them.
void adviseLargeBuffer(void* buffer, size_t bytes);
