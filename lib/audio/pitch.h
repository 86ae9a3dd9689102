#pragma once
#include <vector>

// Pitch-tracking parameters. The first 22 fields are the keys of a ptParamFile, named as the
// fields. Pitches are semitones (69 = 440 Hz); lags are shifts in samples.
struct ptParam {
  int fs;                      // sample rate in Hz
  int nbits;                   // bits per sample
  int pfType;                  // pitch function: 0 AMDF (low at the period), 1 ACF (high there)
  int frameSize;               // samples per pitch frame
  int overlap;                 // samples shared by neighbouring frames
  int pfLen;                   // lags 0 .. pfLen-1 of the pitch function
  int ppcNum;                  // kept, read by nothing
  float minPitch;              // lowest pitch
  float maxPitch;              // highest pitch
  float pitchRangeMax;         // width of the range a second pass centres on the median
  float pitchDiffMax;          // kept, read by nothing
  float maxMedianPitchDiff;    // kept, read by nothing
  int dpMethod;                // lag distance: 1 lags, 2 tenths of a semitone, other none
  int dpPosDiffOrder;          // 1 the distance, other its square
  int dpUseLocalOptim;         // 1: only valleys (AMDF) or peaks (ACF) are candidates
  float pfWeight;              // weight of the pitch-function value in the path
  float indexDiffWeight;       // weight of the lag distance in the path
  int volThresholding;         // 1: no pitch outside the speech found by volume
  int clarityThresholding;     // 1: no pitch in frames of low clarity
  float clarityRatio;          // fraction of the largest clarity a frame must reach
  int medianFilterOrder;       // running median window; 2 or less: none
  int cutLeadingTrailingZero;  // 1: unvoiced frames at both ends are cut off
  int minLag;                  // set by wave2pitch from maxPitch
  int maxLag;                  // set by wave2pitch from minPitch and pfLen
  int pfTypeIsAcf;             // 1 when ptParamSet was given type 1; no key
};

// One candidate lag of one frame of the path.
struct pitchCandidate {
  int lag;
  double pf;       // scaled pitch-function value at the lag
  int back;        // chosen candidate position in the previous frame; -1 at a run's start
  double cumCost;  // best accumulated score ending here
};

// The candidates of one frame, in increasing lag order; the array belongs to the caller.
struct pitchFrame {
  int count;
  int chosenLag;  // -1 until a path has passed
  pitchCandidate* candidates;
};

// Defaults by rate and type, then overrides from the file when it exists; a frameSize or pfLen
// above fs is fatal; then the short-frame warning. ptParamFile may be null or empty.
void ptParamSet(ptParam& prm, int fs, int nbits, int pfType, const char* ptParamFile);
void ptParamRead(const char* ptParamFile, ptParam& prm);

// Pitch function of one frame: methods 1-4 choose the summed index range per lag (1: all
// overlapping terms, 2: their mean, 3: n-pfLen terms, 4: pfLen terms). An unknown method prints
// its message and ends the process with status 1; a pfLen that does not fit the frame is fatal.
void frame2amdf(const int* frame, int frameSize, float* pf, int pfLen, int method);
// removeMean non-zero: the frame's integer mean is subtracted from the frame in place first.
void frame2acf(int* frame, int frameSize, float* pf, int pfLen, int method, int removeMean);

// Reverses the frame when its second half deviates more from the mean than its first half.
// The mean is the float quotient of the sum; frameFlipDoubleMean takes the double quotient.
void frameFlip(int* frame, int frameSize);
void frameFlipDoubleMean(int* frame, int frameSize);

// Rows of pfLen values for every whole frame, frame i at pf + i*pfLen.
void wave2pf(const int* wave, int waveLen, int frameSize, int overlap, int pfLen, int pfType,
             int method, float* pf);

// Pitch of one row within prm.minLag .. prm.maxLag, 0 for none; clarity may be null.
float pf2pitch(const float* pf, int pfLen, const ptParam& prm, float* clarity);
// Candidate lags of one row in increasing order (room for pfLen); returns their number.
int pf2candidates(const float* pf, int pfLen, const ptParam& prm, int* lags);
// Centres of the valleys (peaks) of v; flat bottoms give their middle, the later of two.
int localMinima(const float* v, int n, int* positions);
int localMaxima(const float* v, int n, int* positions);

// Best lag path through one run of n frames; sets every frame's chosenLag and each candidate's
// back and cumCost, and writes the run's n pitches.
void pitchPathDp(pitchFrame* frames, int n, const ptParam& prm, float* pitch);
// Running median in place; the first and last order/2 values stay.
void medianFilter(float* v, int n, int order);
// Median of the non-zero values among v[0 .. n-1]; 0 when there is none.
float nonZeroMedian(const float* v, int n);

// The pitch-function method of prm.pfType: the AMDF divides each lag's sum by its term count
// (method 2), the ACF keeps the plain sums (method 1).
int pfMethodOf(const ptParam& prm);

// One pitch per frame (0: none). Sizes every output itself; a null pointer means the output is
// not wanted. Sets prm.minLag and prm.maxLag. Returns the frame count, or the voiced span's
// length with cutLeadingTrailingZero (the entries behind it keep their values).
int wave2pitch(const int* wave, int waveLen, ptParam& prm, std::vector<float>& pitch,
               std::vector<float>* clarity, std::vector<float>* pf, std::vector<int>* chosenLag);
