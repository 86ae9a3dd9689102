#pragma once

// Where the MFCC input of a run lies: samples on the 160-sample grid of the feature frames.
struct featureSpan {
  int beginFrame;   // first feature frame, counted from the start of the recording
  int endFrame;
  int firstSample;  // hop * beginFrame
  int lastSample;   // last sample of the 320-sample frame at endFrame, at most the last sample
};

// The span of the speech from beginSample to endSample (the whole recording without end points).
featureSpan featureSpanOf(int beginSample, int endSample, int sampleCount, int frameSize, int overlap);
