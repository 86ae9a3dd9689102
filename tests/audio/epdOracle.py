"""numpy model of end-point detection on a 16 kHz wave (headerless little-endian int32).

  epdOracle.py IN
prints, for the volume detector and then the volume-and-hod detector, one line
  <name> <low> <high> <threshold> <begin>-<end> ...
with the defaults of 16 kHz: frames of 256 samples, ratio 10, order 4, and 3, 44 and 6 frames
for the shortest segment, the largest gap and the short last segment.
"""
import sys

import numpy as np

from frameOracle import frames, hod, volume

MIN_SEG, MAX_GAP, MIN_LAST = 3, 44, 6


def threshold(values, ratio):
    s = np.sort(values)
    k = max(int(np.floor(len(values) * 0.03125 + 0.5)), 1)
    low, high = int(s[k - 1]), int(s[len(values) - k])
    return low, high, low + (high - low) // ratio


def segments(flags):
    runs, begin = [], None
    for i, f in enumerate(flags):
        if f and begin is None:
            begin = i
        if begin is not None and (not f or i == len(flags) - 1):
            runs.append([begin, i if f else i - 1])
            begin = None
    runs = [r for r in runs if r[1] - r[0] + 1 > MIN_SEG]
    if len(runs) >= 2 and runs[-1][0] - runs[-2][1] > MAX_GAP and runs[-1][1] - runs[-1][0] + 1 <= MIN_LAST:
        runs.pop()
    return runs


def report(name, values, ratio):
    low, high, thr = threshold(values, ratio)
    runs = segments(values > thr)
    print(name, low, high, thr, *["%d-%d" % (b, e) for b, e in runs])


def main():
    x = frames(np.fromfile(sys.argv[1], dtype="<i4"), 256, 0)
    vol = volume(x, 1)[0].astype(np.int64)
    report("vol", vol, 10)
    report("volhod", (vol + hod(x, 4)) // 2, 10)


if __name__ == "__main__":
    main()
