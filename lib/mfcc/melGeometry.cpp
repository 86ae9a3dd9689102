/*
 * Checks a configuration against the sample rate and derives the frame sizes and row layout. Each
 * refused value goes through melConfigRefuse, which formats a reason and ends the run through
 * fatalErrorf. A caller therefore either gets a geometry that the analysis can use or never
 * returns.
 */
#include "melGeometry.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "fatalError.h"

void melConfigRefuse(const char* configPath, const char* format, ...) {
  char reason[300];
  va_list args;
  va_start(args, format);
  // A reason longer than 299 characters is cut short, not overrun.
  vsnprintf(reason, sizeof reason, format, args);
  va_end(args);
  fatalErrorf("Invalid feature configuration (%s): %s (lib\\CMel)", configPath, reason);
}

namespace {

void requireRange(const char* key, int value, int least, int most, const char* configPath) {
  if (value < least || value > most) {
    melConfigRefuse(configPath, "%s=%d, must be between %d and %d", key, value, least, most);
  }
}

// Samples per frame (or per shift) of a duration in 100 ns units, truncated.
int samplesOf(const char* key, float duration, int sampPeriod, int least, const char* configPath) {
  // For example, a WINDOWSIZE of 200000 at a period of 625 gives 320 samples. A negative duration
  // gives a negative count, which the lower bound refuses.
  float samples = duration / static_cast<float>(sampPeriod);
  // The upper bound is checked in float, before the conversion to int, so the cast below cannot
  // overflow.
  if (samples > static_cast<float>(MAX_FRAME_SAMPLES)) {
    melConfigRefuse(configPath, "%s=%g gives more than %d samples", key, duration, MAX_FRAME_SAMPLES);
  }
  if (samples < static_cast<float>(least)) {
    melConfigRefuse(configPath, "%s=%g gives %d samples, must give at least %d", key, duration,
                    samples > 0 ? static_cast<int>(samples) : 0, least);
  }
  return static_cast<int>(samples);
}

}  // namespace

melGeometry melGeometryCheck(const melConfig& config, int sampleRate, const char* configPath) {
  constexpr int HUNDRED_NS_PER_SECOND = 10000000;
  // The upper limit keeps the sample period at 1 or more, since a period of 0 would be a divisor.
  requireRange("sampleRate", sampleRate, 1, HUNDRED_NS_PER_SECOND, configPath);
  const struct {
    const char* key;
    float value;
  } floats[] = {{"TARGETRATE", config.targetRate}, {"WINDOWSIZE", config.windowSize},
                {"PREEMCOEF", config.preEmph},     {"LOFREQ", config.loFreq},
                {"HIFREQ", config.hiFreq},         {"ESCALE", config.eScale},
                {"SILFLOOR", config.silFloor}};
  // The infinities that toFloat makes from huge values stop here.
  for (const auto& f : floats) {
    if (!std::isfinite(f.value)) melConfigRefuse(configPath, "%s=%g, must be a finite number", f.key, f.value);
  }

  melGeometry g;
  // The integer division truncates; for example, 44100 Hz gives 226, not 226.76.
  g.sampPeriod = HUNDRED_NS_PER_SECOND / sampleRate;
  // The window divides by frameSize - 1.
  g.frameSize = samplesOf("WINDOWSIZE", config.windowSize, g.sampPeriod, 2, configPath);
  g.frameShift = samplesOf("TARGETRATE", config.targetRate, g.sampPeriod, 1, configPath);
  requireRange("NUMCHANS", config.numChans, 1, MAX_NUMCHANS, configPath);
  requireRange("NUMCEPS", config.numCeps, 0, MAX_NUMCEPS, configPath);
  // This is refused rather than passed on, because featureLayoutOf would silently drop the
  // accelerations.
  if ((config.targetKind & KIND_A) && !(config.targetKind & KIND_D)) melConfigRefuse(configPath, "TARGETKIND has _A without _D");
  g.layout = featureLayoutOf(config);
  // A window below 1 would make the regression denominator zero or meaningless.
  if (g.layout.deltas && config.delWin < 1) melConfigRefuse(configPath, "DELTAWINDOW=%d, must be at least 1", config.delWin);
  if (g.layout.accs && config.accWin < 1) melConfigRefuse(configPath, "ACCWINDOW=%d, must be at least 1", config.accWin);
  return g;
}
