"""numpy model of the recording preparation's arithmetic. Files are headerless little-endian int32.

  prepareOracle.py mean IN                 the mean of IN, truncated toward zero
  prepareOracle.py downmix IN CHANNELS OUT one value per instant (the truncated mean of its
                                           channels; an incomplete last instant dropped), minus
                                           the truncated mean of those values, into OUT
  prepareOracle.py noise IN                for frame volumes IN: low, high and the bits of the
                                           float32 ratio high / low
"""
import sys

import numpy as np


def trunc_div(a, b):
    q = np.abs(a) // b
    return np.where(a < 0, -q, q)


def trunc_mean(x):
    return int(trunc_div(np.int64(x.astype(np.int64).sum()), len(x)))


def read(path):
    return np.fromfile(path, dtype="<i4")


def main():
    mode = sys.argv[1]
    if mode == "mean":
        print(trunc_mean(read(sys.argv[2])))
    elif mode == "downmix":
        channels = int(sys.argv[3])
        x = read(sys.argv[2]).astype(np.int64)
        instants = len(x) // channels
        mono = trunc_div(x[: instants * channels].reshape(instants, channels).sum(axis=1), channels)
        (mono - trunc_mean(mono)).astype("<i4").tofile(sys.argv[4])
    elif mode == "noise":
        v = np.sort(read(sys.argv[2]).astype(np.int64))
        k = max(len(v) // 10, 1)
        low = int(v[k - 1]) or 1
        high = int(v[len(v) - k - 1])
        ratio = np.float32(np.float64(high) / np.float64(low))
        print(low, high, int(ratio.view(np.uint32)))
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
