#pragma once

// Pitch in semitones: 69 is 440 Hz, 12 semitones an octave; 0 stands for no pitch both ways.
float freq2semitone(float freq);
float semitone2freq(float semitone);
// The same conversion kept in double precision throughout.
double semitone2freq(double semitone);
