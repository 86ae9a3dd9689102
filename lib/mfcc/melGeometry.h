#pragma once
#include "featureLayout.h"
#include "melConfig.h"

// Frames and rows of one analysis, derived from the configuration and the sample rate.
struct melGeometry {
  int sampPeriod = 0;  // 100 ns units
  int frameSize = 0;   // samples
  int frameShift = 0;  // samples
  featureLayout layout;
};

constexpr int MAX_NUMCHANS = 32767;    // the lower-channel table holds 16-bit numbers
constexpr int MAX_FRAME_SAMPLES = 1 << 30;  // the FFT size stays an int

// The geometry, or a fatal "Invalid feature configuration (<configPath>): ..." naming the key,
// its value and the rule, for a configuration that would crash or give NaN.
melGeometry melGeometryCheck(const melConfig& config, int sampleRate, const char* configPath);

// Ends the run with "Invalid feature configuration (<configPath>): <reason>", the reason formatted
// like printf.
[[noreturn]] __attribute__((format(printf, 2, 3))) void melConfigRefuse(const char* configPath, const char* format,
                                                                        ...);
