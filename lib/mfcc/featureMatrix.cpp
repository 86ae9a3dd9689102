/*
 * Runs whole-utterance passes over a row-major matrix of frames rows, each stride floats wide.
 * Every cell is reached through at(frame, col), so a pass can work on any column range of the
 * feature row.
 */
#include "featureMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

float& at(float* rows, int stride, int frame, int col) { return rows[static_cast<size_t>(frame) * stride + col]; }

}  // namespace

void normEnergy(float* rows, int frames, int stride, int col, float silFloor, float eScale) {
  if (frames <= 0) return;
  float max = at(rows, stride, 0, col);
  for (int t = 1; t < frames; ++t) max = std::max(max, at(rows, stride, t, col));
  // For example, SILFLOOR 50 puts the floor 50 · ln10 / 10 ≈ 11.51 below the maximum log energy.
  const float floor = max - static_cast<float>(silFloor * std::log(10.0) / 10.0);
  for (int t = 0; t < frames; ++t) {
    float& e = at(rows, stride, t, col);
    // The loudest frame gets 1. A frame at or below the floor gets 1 - 0.1 · 11.51 ≈ -0.151 with
    // ESCALE 0.1.
    e = 1.0f - eScale * (max - std::max(e, floor));
  }
}

void addRegression(float* rows, int frames, int stride, int srcCol, int count, int dstCol, int window) {
  const double w = window;
  // For example, a window of 2 gives 2 · 3 · 5 / 3 = 10 = 2 · (1 + 4).
  const float denom = static_cast<float>(w * (w + 1) * (2 * w + 1) / 3.0);  // 2 sum th^2
  // From th = frames - 1 on, both ends are clamped: those terms share one difference.
  const int near = std::min(window, frames - 1);
  const double last = std::max(frames - 1, 0);
  // This is the sum of th from frames up to window. For example, with 2 frames and a window of 3:
  // last = 1, near = 1, and (12 - 2) / 2 = 5 = 2 + 3.
  const float farWeight = static_cast<float>((w * (w + 1) - last * (last + 1)) / 2.0);  // sum of th > near
  for (int i = 0; i < count; ++i) {
    const int src = srcCol + i;
    for (int t = 0; t < frames; ++t) {
      float sum = 0.0f;
      for (int th = 1; th <= near; ++th) {
        sum += static_cast<float>(th) *
               (at(rows, stride, std::min(t + th, frames - 1), src) - at(rows, stride, std::max(t - th, 0), src));
      }
      if (window > near) sum += farWeight * (at(rows, stride, frames - 1, src) - at(rows, stride, 0, src));
      at(rows, stride, t, dstCol + i) = sum / denom;
    }
  }
}

void subtractColumnMeans(float* rows, int frames, int stride, int firstCol, int count) {
  // With zero frames there is no mean to take; returning early avoids dividing by zero.
  if (frames <= 0) return;
  for (int c = firstCol; c < firstCol + count; ++c) {
    double sum = 0.0;
    for (int t = 0; t < frames; ++t) sum += at(rows, stride, t, c);
    const float mean = static_cast<float>(sum / frames);
    for (int t = 0; t < frames; ++t) at(rows, stride, t, c) -= mean;
  }
}
