#pragma once
#include "parmKind.h"

// The feature configuration, set from KEY = VALUE lines (key names in comments).
// Times are in units of 100 ns.
struct melConfig {
  float sourceRate = 625;          // SOURCERATE: kept only; the analysis uses the given rate
  bool zMeanSource = false;        // ZMEANSOURCE: remove each frame's mean first
  parmKind targetKind = KIND_MFCC | KIND_E | KIND_D | KIND_A;  // TARGETKIND
  float targetRate = 100000;       // TARGETRATE: frame shift
  float windowSize = 200000;       // WINDOWSIZE: frame length
  bool useHamming = true;          // USEHAMMING
  float preEmph = 0.975f;          // PREEMCOEF: 0 or less switches pre-emphasis off
  bool usePower = false;           // USEPOWER: power instead of magnitude spectrum
  int numChans = 26;               // NUMCHANS: mel channels
  float loFreq = -1;               // LOFREQ: lower band edge in Hz, negative for none
  float hiFreq = -1;               // HIFREQ: upper band edge in Hz, negative for none
  int cepLifter = 22;              // CEPLIFTER: 0 or less switches liftering off
  int numCeps = 12;                // NUMCEPS: cepstra c1..cN
  bool eNormalise = true;          // ENORMALISE: normalise the log energy over the utterance
  float eScale = 0.1f;             // ESCALE: scale of the normalised log energy
  int delWin = 2;                  // DELTAWINDOW: half-width in frames
  int accWin = 2;                  // ACCWINDOW: half-width in frames
  float silFloor = 50;             // SILFLOOR: energy floor in dB below the maximum

  bool operator==(const melConfig&) const = default;
};
