"""numpy models of the transform and of spectral subtraction, in double precision.

  fftOracle.py fft IN OUT        IN: float32 (re, im) pairs of the lengths 1, 2, 4, ... 1024 one
                                 after the other; OUT: their forward transforms to check. Prints
                                 "<n> <max |difference| / max |X|>" per length.
  fftOracle.py specsub IN RATE OUT   int32 samples in, the model's int32 result out.
"""
import sys

import numpy as np


def check_fft(inp, out):
    x = np.fromfile(inp, dtype="<f4").astype(np.float64)
    y = np.fromfile(out, dtype="<f4").astype(np.float64)
    x = x[0::2] + 1j * x[1::2]
    y = y[0::2] + 1j * y[1::2]
    at, n = 0, 1
    while at < len(x):
        expected = np.fft.fft(x[at:at + n])
        scale = max(np.abs(expected).max(), 1e-30)
        print(n, np.abs(y[at:at + n] - expected).max() / scale)
        at += n
        n *= 2


def round_half_away(v):
    return np.where(v > 0, np.trunc(v + 0.5), np.trunc(v - 0.5))


def spec_subtraction(x, rate):
    n = int(rate * 0.032)
    overlap = int(n * 0.6)
    hop = n - overlap
    m = (len(x) - overlap) // hop
    noise_frames = min(int((rate * 0.25 - overlap) / hop), m)
    w = (0.54 - 0.46 * np.cos(2 * np.pi * np.arange(n) / (n - 1))).astype(np.float32)

    def spectrum(j):
        frame = x[j * hop:j * hop + n].astype(np.float32) * w
        return np.fft.fft(frame.astype(np.float64))

    noise = np.mean([np.abs(spectrum(f)) ** 2 for f in range(noise_frames)], axis=0)
    out = np.zeros(overlap + hop * m, dtype=np.int64)
    for j in range(m):
        bins = spectrum(j)
        power = np.maximum(np.abs(bins) ** 2 - noise, 0)
        frame = np.fft.ifft(np.sqrt(power) * np.exp(1j * np.angle(bins))).real
        out[j * hop:j * hop + n] += round_half_away(frame).astype(np.int64)
    return out


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "fft":
        check_fft(args[0], args[1])
    elif cmd == "specsub":
        x = np.fromfile(args[0], dtype="<i4")
        spec_subtraction(x, int(args[1])).astype("<i4").tofile(args[2])
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
