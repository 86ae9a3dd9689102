# Pitch by praat's autocorrelation method between 75 and 600 Hz at the times listed in a file, one per line.
# Prints one line per time: semitones (69 = 440 Hz), or 0 where praat finds no pitch.
form Pitch at times
  sentence wavFile
  sentence timesFile
endform

sound = Read from file: wavFile$
pitch = To Pitch (ac): 0.01, 75, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, 600
times = Read Strings from raw text file: timesFile$
count = Get number of strings
for k to count
  selectObject: times
  line$ = Get string: k
  t = number (line$)
  selectObject: pitch
  f = Get value at time: t, "Hertz", "linear"
  if f = undefined
    appendInfoLine: "0"
  else
    appendInfoLine: fixed$ (12 * log2 (f / 440) + 69, 6)
  endif
endfor
