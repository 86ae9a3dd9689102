#!/usr/bin/python3
"""Method-1 frame volumes of a 16-bit mono WAVE file, computed with numpy.

The samples lose their integer mean (the sum divided by the count, truncated toward
zero) first. Frame i holds samples i*hop .. i*hop+size-1; its volume is the sum of
|x - m| with m the frame's median (for an even size the mean of the two middle
values, truncated toward zero). Prints one volume per line.

usage: frame_volumes.py file.wav size hop
"""
import sys
import wave

import numpy as np


def main():
    path, size, hop = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with wave.open(path, "rb") as w:
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.int64)
    total = int(x.sum())
    mean = abs(total) // len(x) * (1 if total >= 0 else -1)
    x = x - mean
    count = (len(x) - (size - hop)) // hop if len(x) >= size else 0
    for i in range(count):
        frame = np.sort(x[i * hop:i * hop + size])
        if size % 2:
            median = int(frame[size // 2])
        else:
            pair = int(frame[size // 2 - 1]) + int(frame[size // 2])
            median = abs(pair) // 2 * (1 if pair >= 0 else -1)
        print(int(np.abs(frame - median).sum()))


if __name__ == "__main__":
    main()
