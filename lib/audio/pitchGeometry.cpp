/*
 * Validates pitch-tracking lengths before any frame is read; the first rule broken ends the run
 * through fatalErrorf.
 */
#include "pitchGeometry.h"

#include "fatalError.h"

void checkPitchGeometry(int frameSize, int overlap, int pfLen, int method) {
  if (overlap < 0) {
    fatalErrorf("Invalid pitch parameters: overlap=%d must be at least 0 (line %d of file %s)",
                overlap, __LINE__, "lib\\audio");
  }
  // Keeping overlap below frameSize keeps the hop positive, so frame counting never divides by
  // zero.
  if (overlap >= frameSize) {
    fatalErrorf("Invalid pitch parameters: overlap=%d must be below frameSize=%d (line %d of file %s)",
                overlap, frameSize, __LINE__, "lib\\audio");
  }
  if (pfLen < 1) {
    fatalErrorf("Invalid pitch parameters: pfLen=%d must be at least 1 (line %d of file %s)", pfLen,
                __LINE__, "lib\\audio");
  }
  // Method 1 may take lags past the frame; the other methods need every lag inside it.
  if (pfLen > frameSize && method != 1) {
    fatalErrorf("Invalid pitch parameters: pfLen=%d must not exceed frameSize=%d (line %d of file %s)",
                pfLen, frameSize, __LINE__, "lib\\audio");
  }
}

void checkPitchLengths(int frameSize, int pfLen, int fs) {
  const struct {
    const char* name;
    int value;
  } lengths[] = {{"frameSize", frameSize}, {"pfLen", pfLen}};
  for (const auto& length : lengths) {
    // Example: at fs = 16000, frameSize 16000 passes and 16001 is refused.
    if (length.value > fs) {
      fatalErrorf("Invalid pitch parameters: %s=%d must not be above one second (%d samples at %d Hz) "
                  "(line %d of file %s)",
                  length.name, length.value, fs, fs, __LINE__, "lib\\audio");
    }
  }
}
