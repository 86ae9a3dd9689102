#!/usr/bin/python3
"""numpy model of epdPitch, written from its rules and independent of the C++ code.

  epdpitch_oracle.py program WAV OUTDIR
      writes volume.txt, volTh1.txt, volTh2.txt and pitch.txt into OUTDIR and prints the console
      lines, for a WAVE file the program reads (8 or 16 bits; 8000, 16000, 32000 or 44100 Hz).
  epdpitch_oracle.py rows IN OUT
      the flipped half-frame difference rows (256 per 512-sample frame, hop 320) of a wave of
      headerless little-endian int32 samples, written the same way.

The hysteresis walks are the literal ones (each walk going on until a frame below volTh1), and
the path is the double loop over every pair of candidates, in Python integers so nothing wraps.
"""
import math
import sys

import numpy as np

FRAME, OVERLAP = 512, 192
HOP = FRAME - OVERLAP
HALF = FRAME // 2


def read16k(data):
    assert len(data) >= 44 and data[:4] == b"RIFF"
    channels = int.from_bytes(data[22:24], "little")
    fs = int.from_bytes(data[24:28], "little")
    bits = int.from_bytes(data[34:36], "little")
    body = np.frombuffer(data[44:], dtype=np.uint8)
    if bits == 8:
        x = (body.astype(np.int64) - 128) * 256
    else:
        assert bits == 16
        x = body[: len(body) // 2 * 2].view("<i2").astype(np.int64)
    if channels == 2:
        x = x[: len(x) // 2 * 2][0::2]
    n = len(x)
    if fs == 8000:
        x = x[np.arange(2 * n) // 2]
    elif fs == 32000:
        x = x[np.arange(n // 2) * 2]
    elif fs == 44100:
        x = x[np.arange(n * 160 // 441) * 441 // 160]
    else:
        assert fs == 16000
    return x, bits


def frame_count(n):
    return max(trunc_div(n - OVERLAP, HOP), 0)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def volumes(x):
    out = []
    for f in range(frame_count(len(x))):
        frame = x[f * HOP: f * HOP + FRAME]
        s = np.sort(frame)
        m = trunc_div(int(s[HALF - 1]) + int(s[HALF]), 2)
        out.append(int(np.abs(frame - m).sum()))
    return out


def thresholds(vol):
    lo, hi = (min(vol), max(vol)) if vol else (0, 0)
    th1, th2 = 10 * lo, 20 * lo
    if th2 > hi // 4:
        th1, th2 = hi // 8, 2 * (hi // 8)
    if th2 * 128 < hi:
        th1, th2 = hi // 128, 2 * (hi // 128)
    return th1, th2


def end_points(vol, th1, th2):
    n = len(vol)
    speech = [v > 0 and v >= th2 for v in vol]
    for i in range(n - 1):
        if not speech[i] and speech[i + 1]:
            j = i
            while j >= 0 and vol[j] > 0 and vol[j] >= th1:
                speech[j] = True
                j -= 1
    for i in range(1, n):
        if not speech[i] and speech[i - 1]:
            j = i
            while j < n and vol[j] > 0 and vol[j] >= th1:
                speech[j] = True
                j += 1
    ep = []
    if n and speech[0]:
        ep.append(0)
    for i in range(n - 1):
        if not speech[i] and speech[i + 1]:
            ep.append(i + 1)
        if speech[i] and not speech[i + 1]:
            ep.append(i)
    if n and speech[n - 1]:
        ep.append(n - 1)
    return ep


def round_half_away(v):
    return math.floor(v + 0.5) if v >= 0 else -math.floor(-v + 0.5)


def flipped(frame):
    mean = round_half_away(int(frame.sum()) / len(frame))
    first = int(np.abs(frame[:HALF] - mean).sum())
    second = int(np.abs(frame[HALF:] - mean).sum())
    return frame[::-1] if first < second else frame


def difference_rows(x):
    rows = np.zeros((frame_count(len(x)), HALF), dtype=np.int64)
    for t in range(len(rows)):
        f = flipped(x[t * HOP: t * HOP + FRAME])
        for lag in range(1, HALF):
            rows[t, lag] = np.abs(f[:HALF] - f[lag: lag + HALF]).sum()
    return rows


def pitch_parameters(fs, bits):
    rate = np.float32(fs) / np.float32(HOP)
    weight = int((10000.0 / 2.0 ** (16 - bits)) * (float(rate) * float(np.float32(0.01))))
    freq = lambda semitone: 440 * 2.0 ** ((semitone - 69) / 12)
    min_lag, max_lag = np.float32(fs / freq(80.0)), np.float32(fs / freq(35.0))
    lags = [lag for lag in range(1, HALF) if min_lag <= np.float32(lag) <= max_lag]
    return weight, lags


def path(rows, lags, weight):
    lag = np.array(lags, dtype=object)
    jump = weight * (lag[:, None] - lag[None, :]) ** 2  # [i, j]: from candidate j to candidate i
    cost = np.array([int(v) for v in rows[0, lags]], dtype=object)
    back = []
    for t in range(1, len(rows)):
        total = cost[None, :] + jump
        best = np.argmin(total, axis=1)  # the first of equal costs: the smaller lag
        cost = total[np.arange(len(lags)), best] + np.array([int(v) for v in rows[t, lags]], dtype=object)
        back.append(best)
    k = int(np.argmin(cost))
    chosen = [0] * len(rows)
    for t in range(len(rows) - 1, -1, -1):
        chosen[t] = lags[k]
        if t:
            k = int(back[t - 1][k])
    return chosen


def program(wav, outdir):
    with open(wav, "rb") as f:
        x, bits = read16k(f.read())
    weight, lags = pitch_parameters(16000, bits)
    lines = ["PP.ppcIndexDiffWeight=%d" % weight]
    vol = volumes(x)
    th1, th2 = thresholds(vol)
    ep = end_points(vol, th1, th2)
    lines.append("epCount=%d" % len(ep))
    lines += ["epIndex[%d]=%d" % (i, e) for i, e in enumerate(ep)]
    pitch = [0.0] * len(vol)
    for k in range(0, len(ep), 2):
        first, last = HOP * ep[k], HOP * ep[k + 1] + FRAME - 1
        lines.append("beginSampleIndex=%d, endSampleIndex=%d" % (first, last))
        rows = difference_rows(x[first: last + 1])
        if len(rows) >= 2:
            for t, lag in enumerate(path(rows, lags, weight)):
                pitch[ep[k] + t] = 69 + 12 * math.log2(16000 / (440.0 * lag))
    files = {"volume.txt": "".join("%d " % v for v in vol), "volTh1.txt": "%d " % th1,
             "volTh2.txt": "%d " % th2, "pitch.txt": "".join("%f " % p for p in pitch)}
    for name, text in files.items():
        with open(outdir + "/" + name, "w", newline="") as f:
            f.write(text)
    sys.stdout.write("".join(line + "\n" for line in lines))


def main():
    if sys.argv[1] == "program":
        program(sys.argv[2], sys.argv[3])
    else:
        x = np.fromfile(sys.argv[2], dtype="<i4").astype(np.int64)
        difference_rows(x).astype("<i4").tofile(sys.argv[3])


if __name__ == "__main__":
    main()
